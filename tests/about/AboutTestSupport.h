// What the about tests share: a registry where web links open, a recording
// shell, a headless backend, and the mail library stand-in.
#pragma once

#include "uOCRAbout.h"

#include "sys/Library.h"
#include "sys/Registry.h"
#include "sys/Shell.h"

#include "vcl/Headless.h"

#include <gtest/gtest.h>

#include <memory>

namespace abouttest {

// A classes root where ".html" and ".htm" have a browser behind them.
inline std::shared_ptr<sys::TFixtureRegistry> BrowserRegistry()
{
    auto r = std::make_shared<sys::TFixtureRegistry>();
    r->SetString(sys::HKEY_CLASSES_ROOT, u".html", u"htmlfile");
    r->SetString(sys::HKEY_CLASSES_ROOT, u".htm", u"htmlfile");
    r->SetString(sys::HKEY_CLASSES_ROOT, u"htmlfile\\shell\\open\\command", u"browser %1");
    return r;
}

class AboutEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry = BrowserRegistry();
        registryScope = std::make_unique<sys::TScopedRegistryBackend>(registry);
        shell = std::make_shared<sys::TRecordingShell>();
        shellScope = std::make_unique<sys::TScopedShellBackend>(shell);
        savedMapi = sys::MAPIDLL;
        sys::MAPIDLL = u"libjex-no-such-mapi.so";
        driver = &vcl::UseHeadlessDriver();
    }
    void TearDown() override
    {
        sys::MAPIDLL = savedMapi;
        shellScope.reset();
        registryScope.reset();
    }
    // Replaces the registry for labels created from now on.
    void UseRegistry(std::shared_ptr<sys::TFixtureRegistry> r)
    {
        registryScope.reset();
        registry = std::move(r);
        registryScope = std::make_unique<sys::TScopedRegistryBackend>(registry);
    }

    std::shared_ptr<sys::TFixtureRegistry> registry;
    std::unique_ptr<sys::TScopedRegistryBackend> registryScope;
    std::shared_ptr<sys::TRecordingShell> shell;
    std::unique_ptr<sys::TScopedShellBackend> shellScope;
    std::u16string savedMapi;
    vcl::THeadlessDriver* driver = nullptr;
};

inline std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

} // namespace abouttest
