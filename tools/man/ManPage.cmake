# Makes the man page with help2man from the tool's own --help and --version,
# with a section per command (and per command of a command) made from that
# command's --help, so that the page says what the tool says.
#   cmake -DJEXOCR=<tool> -DHELP2MAN=<help2man> -DOUT=<jexocr.1> -P ManPage.cmake

# The names under "Subcommands:" in the help of the words in ARGN.
function(jex_commands out)
  execute_process(COMMAND ${JEXOCR} ${ARGN} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${JEXOCR} ${ARGN} --help failed")
  endif()
  set(names "")
  string(FIND "${help}" "\nSubcommands:\n" at)
  if(at GREATER -1)
    string(SUBSTRING "${help}" ${at} -1 rest)
    string(REGEX MATCHALL "\n  [a-z]+ " found "${rest}")
    foreach(f IN LISTS found)
      string(STRIP "${f}" name)
      list(APPEND names ${name})
    endforeach()
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The help of ARGN as preformatted roff: backslashes and dashes escaped, no
# line taken for a request.
function(jex_roff_help out)
  execute_process(COMMAND ${JEXOCR} ${ARGN} --help OUTPUT_VARIABLE help)
  string(REPLACE "\\" "\\e" help "${help}")
  string(REPLACE "-" "\\-" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  set(${out} "${help}" PARENT_SCOPE)
endfunction()

set(include "[COMMANDS]\n")
jex_commands(commands)
foreach(command IN LISTS commands)
  jex_roff_help(text ${command})
  string(APPEND include ".SS \"jexocr ${command}\"\n.nf\n${text}.fi\n")
  jex_commands(subcommands ${command})
  foreach(sub IN LISTS subcommands)
    jex_roff_help(text ${command} ${sub})
    string(APPEND include ".SS \"jexocr ${command} ${sub}\"\n.nf\n${text}.fi\n")
  endforeach()
endforeach()
string(APPEND include [=[
[EXIT STATUS]
.TP
.B 0
Every input was read and every output written.
.TP
.B 1
A file could not be read or written (named in the message); read goes on
with the other images and exits 1 at the end.
.TP
.B 2
The command line was wrong: an unknown command or option, an unexpected
argument, an empty or contradicting option.
[LIMITS]
Every input (image, list, text, library, pipe or standard input) is read up
to \-\-max\-input SIZE, 256 MiB unless raised. read and annotate hold their
images within a memory budget: three quarters of the least of ulimit \-v and
\-d, the control group's memory.max and the memory available, or
\-\-memory SIZE. Images read at once wait for their share in input order; an
image the budget cannot hold fails alone, and \-j is cut to what the budget
and the system hold.
[OUTPUT FILES]
An output that is a regular file, or the file a symbolic link names, is
written to a temporary file beside it and renamed over it, keeping its
permissions; a device, a FIFO, /dev/stdout or a process substitution is
written straight into. A file with other hard links is not replaced. When no
image could be read, read writes no output file. Temporary files are removed
on SIGINT, SIGTERM and SIGHUP, and a stale one by the next write beside it.
]=])

get_filename_component(dir "${OUT}" DIRECTORY)
set(extra "${dir}/jexocr.h2m")
file(WRITE "${extra}" "${include}")
execute_process(COMMAND ${HELP2MAN} --no-info --section=1
    "--name=reads machine-printed text from images by template matching"
    "--include=${extra}" "--output=${OUT}" ${JEXOCR}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${err}")
endif()
