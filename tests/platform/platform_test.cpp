// The platform layer: component ownership, checked lists and the two streams,
// including the sharing rules of file streams in the two modes the glyph
// library file is opened with.
#include "rtl/Component.h"
#include "rtl/Exceptions.h"
#include "rtl/List.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

using namespace rtl;

namespace {

// A component that logs its name when it dies, and whether it still had an
// owner at that moment.
class Probe : public TComponent {
public:
    Probe(TComponent* AOwner, std::string Name, std::vector<std::string>& Log)
        : TComponent(AOwner), FName(std::move(Name)), FLog(Log) {}
    ~Probe() override { FLog.push_back(FName + (Owner() ? "+owner" : "")); }

private:
    std::string FName;
    std::vector<std::string>& FLog;
};

TEST(Component, OwnerReleasesOwnedComponentsLastFirstAndDetachedEach)
{
    std::vector<std::string> log;
    {
        TComponent owner;
        Probe& a = TComponent::Make<Probe>(owner, "a", log);
        TComponent::Make<Probe>(owner, "b", log);
        TComponent::Make<Probe>(a, "a.child", log);
        TComponent::Make<Probe>(owner, "c", log);
        ASSERT_EQ(owner.ComponentCount(), 3);
        EXPECT_EQ(owner.Components(0), &a);
        EXPECT_EQ(a.Owner(), &owner);
    }
    // Each child is detached before it dies (no "+owner"); a child's own
    // children go after its destructor body, with its base.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a", "a.child"}));
}

TEST(Component, ChildThatDiesDetachesFromItsOwner)
{
    std::vector<std::string> log;
    TComponent owner;
    TComponent::Make<Probe>(owner, "kept", log);
    {
        Probe onStack(&owner, "stack", log);
        auto onHeap = std::make_unique<Probe>(&owner, "heap", log);
        EXPECT_EQ(owner.ComponentCount(), 3);
        onHeap.reset();
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(owner.Components(1), &onStack);
    }
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"heap+owner", "stack+owner"}));
}

TEST(Component, OwnerThatDiesFirstOnlyDetachesComponentsItDoesNotOwn)
{
    std::vector<std::string> log;
    auto owner = std::make_unique<TComponent>();
    Probe survivor(owner.get(), "survivor", log);
    owner.reset();
    // The owner is gone; the survivor lives on without it.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(survivor.Owner(), nullptr);
}

TEST(Component, AdoptMovesAComponentToItsNewOwner)
{
    std::vector<std::string> log;
    TComponent first, second;
    auto child = std::make_unique<Probe>(&first, "moved", log);
    Probe* raw = child.get();
    second.Adopt(std::move(child));
    EXPECT_EQ(first.ComponentCount(), 0);
    ASSERT_EQ(second.ComponentCount(), 1);
    EXPECT_EQ(raw->Owner(), &second);
    second.Adopt(nullptr); // ignored
    EXPECT_EQ(second.ComponentCount(), 1);
}

TEST(Lists, BadIndexRaisesListError)
{
    TList<int> list;
    list.Add(std::make_unique<int>(7));
    list.Add(std::make_unique<int>(8));
    TStringList strings;
    strings.Add(u"one");
    TComponent owner;
    TComponent child(&owner);

    EXPECT_EQ(list.Items(1), 8);
    EXPECT_EQ(strings.Strings(0), u"one");
    EXPECT_EQ(owner.Components(0), &child);
    for (std::ptrdiff_t bad : {std::ptrdiff_t(-1), std::ptrdiff_t(2), std::ptrdiff_t(1) << 40}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(list.Items(bad), EListError);
        EXPECT_THROW(list.Delete(bad), EListError);
    }
    EXPECT_EQ(list.Count(), 2);
    for (int bad : {-1, 1}) {
        EXPECT_THROW(strings.Strings(bad), EListError);
        EXPECT_THROW(owner.Components(bad), EListError);
    }
    TList<int> empty;
    EXPECT_THROW(empty.Items(0), EListError);
    TStringList noStrings;
    EXPECT_THROW(noStrings.Strings(0), EListError);
}

TEST(Lists, DeleteAndClearReleaseItemsClearLastFirst)
{
    std::vector<int> released;
    struct Item {
        int Id;
        std::vector<int>* Log;
        ~Item() { Log->push_back(Id); }
    };
    TList<Item> list;
    for (int i = 0; i < 4; ++i)
        list.Add(std::make_unique<Item>(Item{i, &released}));
    released.clear(); // the temporaries above logged too
    list.Delete(1);
    EXPECT_EQ(released, (std::vector<int>{1}));
    EXPECT_EQ(list.Items(1).Id, 2);
    list.Clear();
    EXPECT_EQ(released, (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(list.Count(), 0);
}

TEST(MemoryStream, WriteSeekAndReadBack)
{
    TMemoryStream s;
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(s.Write(bytes, 5), 5u);
    EXPECT_EQ(s.Position(), 5);
    EXPECT_EQ(s.Size(), 5);

    s.SetPosition(1);
    uint8_t in[8] = {};
    EXPECT_EQ(s.Read(in, 2), 2u);
    EXPECT_EQ(in[0], 2);
    EXPECT_EQ(in[1], 3);
    EXPECT_EQ(s.Remaining(), 2);

    // A read at the end returns what is left, then nothing.
    EXPECT_EQ(s.Read(in, 8), 2u);
    EXPECT_EQ(in[0], 4);
    EXPECT_EQ(s.Read(in, 8), 0u);

    // Overwrite in the middle, then write past the end: the gap is zero-filled.
    EXPECT_EQ(s.Seek(-3, TSeekOrigin::soEnd), 2);
    const uint8_t nine = 9;
    s.Write(&nine, 1);
    s.Seek(2, TSeekOrigin::soEnd);
    s.Write(&nine, 1);
    EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{1, 2, 9, 4, 5, 0, 0, 9}));
    EXPECT_EQ(s.Remaining(), 0);

    // Past the end reads nothing and reports nothing left.
    s.SetPosition(100);
    EXPECT_EQ(s.Read(in, 1), 0u);
    EXPECT_EQ(s.Remaining(), 0);

    EXPECT_THROW(s.Seek(-1, TSeekOrigin::soBeginning), EStreamError);
    // Offsets that overflow are refused, not wrapped (the position stays).
    s.SetPosition(3);
    EXPECT_THROW(s.Seek(INT64_MAX, TSeekOrigin::soCurrent), EStreamError);
    EXPECT_THROW(s.Seek(INT64_MIN, TSeekOrigin::soEnd), EStreamError);
    EXPECT_EQ(s.Position(), 3);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

// A temporary directory of the test's own, removed at the end.
class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "jexocr-stream-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        FDir = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    std::string PathOf(const std::string& name) const { return (FDir / name).string(); }
    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path FDir;
};

// The glyph library file's two modes: reading that lets other readers in,
// and creating that shuts everybody out.
constexpr uint16_t ModeRead = fmOpenRead | fmShareDenyWrite;
constexpr uint16_t ModeCreate = fmCreate | fmShareExclusive | fmOpenWrite;

TEST_F(FileStreamTest, ReaderLetsReadersInButNotWriters)
{
    const std::string path = PathOf("lib.dat");
    WriteFile(path, "keep me");
    TFileStream reader(path, ModeRead);
    EXPECT_NO_THROW(TFileStream(path, ModeRead));
    EXPECT_NO_THROW(TFileStream(path, fmOpenRead | fmShareDenyNone));
    EXPECT_THROW(TFileStream(path, ModeCreate), EFCreateError);
    EXPECT_THROW(TFileStream(path, fmOpenWrite | fmShareDenyNone), EFOpenError);
    EXPECT_THROW(TFileStream(path, fmOpenReadWrite | fmShareDenyWrite), EFOpenError);

    // The refused create did not empty the file under the reader.
    char buf[16] = {};
    EXPECT_EQ(reader.Read(buf, sizeof buf), 7u);
    EXPECT_EQ(std::string(buf), "keep me");
    EXPECT_EQ(ReadFile(path), "keep me");
}

TEST_F(FileStreamTest, CreatorEmptiesTheFileAndShutsEverybodyOut)
{
    const std::string path = PathOf("lib.dat");
    WriteFile(path, "old contents");
    {
        TFileStream writer(path, ModeCreate);
        EXPECT_EQ(writer.Size(), 0);
        EXPECT_THROW(TFileStream(path, ModeRead), EFOpenError);
        EXPECT_THROW(TFileStream(path, ModeCreate), EFCreateError);
        EXPECT_EQ(writer.Write("new", 3), 3u);
    }
    EXPECT_EQ(ReadFile(path), "new");
    // Closed: anyone may open it again.
    TFileStream reader(path, ModeRead);
    EXPECT_EQ(reader.Size(), 3);
}

TEST_F(FileStreamTest, CreateMakesAMissingFileAndSeeksWork)
{
    const std::string path = PathOf("fresh.dat");
    {
        TFileStream writer(path, ModeCreate);
        writer.Write("abcdef", 6);
        EXPECT_EQ(writer.Seek(2, TSeekOrigin::soBeginning), 2);
        writer.Write("Z", 1);
    }
    TFileStream reader(path, ModeRead);
    EXPECT_EQ(reader.Seek(-2, TSeekOrigin::soEnd), 4);
    char two[3] = {};
    EXPECT_EQ(reader.Read(two, 2), 2u);
    EXPECT_EQ(std::string(two), "ef");
    EXPECT_EQ(reader.Read(two, 2), 0u);
    EXPECT_EQ(ReadFile(path), "abZdef");
    EXPECT_THROW(reader.Seek(-1, TSeekOrigin::soBeginning), EStreamError);
}

TEST_F(FileStreamTest, MissingOrUnwritablePathsRaiseTheirErrors)
{
    EXPECT_THROW(TFileStream(PathOf("missing.dat"), ModeRead), EFOpenError);
    EXPECT_THROW(TFileStream(PathOf("no-such-dir/lib.dat"), ModeCreate), EFCreateError);
    // A directory is neither a file to read nor one to create.
    EXPECT_THROW(TFileStream(FDir.string(), ModeRead), EFOpenError);
    EXPECT_THROW(TFileStream(FDir.string(), ModeCreate), EFCreateError);
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing.dat")));
    // A read-only file cannot be emptied (root may write anyway).
    if (::geteuid() != 0) {
        const std::string locked = PathOf("locked.dat");
        WriteFile(locked, "locked");
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
        EXPECT_THROW(TFileStream(locked, ModeCreate), EFCreateError);
        EXPECT_EQ(ReadFile(locked), "locked");
    }
    // Both are stream errors, so one handler can catch either.
    try {
        TFileStream(PathOf("missing.dat"), ModeRead);
        FAIL();
    } catch (const EStreamError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.dat"), std::string::npos);
    }
}

} // namespace
