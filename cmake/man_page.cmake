# Writes the manual page from the program's own --help, so the two never disagree:
#   cmake -DPROGRAM=path/to/tinyfront -DVERSION=1.0.0 -DSUMMARY="..." -DOUT=tinyfront.6 -P man_page.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()

# roff: a backslash and a minus are written escaped; a line must not start with a dot.
function(tf_roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(man ".TH TINYFRONT 6 \"\" \"tinyfront ${VERSION}\" \"Games\"\n.SH NAME\ntinyfront \\- ${SUMMARY}\n")
# A CMake list splits at semicolons, except inside square brackets: both are put aside first.
string(REPLACE ";" "@SEMI@" help "${help}")
string(REPLACE "[" "@LB@" help "${help}")
string(REPLACE "]" "@RB@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(section "")
foreach(line IN LISTS lines)
  if(line MATCHES "^usage: (.*)$")
    tf_roff(text "${CMAKE_MATCH_1}")
    string(APPEND man ".SH SYNOPSIS\n.nf\n${text}\n")
    set(section synopsis)
  elseif(section STREQUAL "synopsis" AND line MATCHES "^       ( *[^ ].*)$")
    tf_roff(text "${CMAKE_MATCH_1}")
    string(APPEND man "${text}\n")
  elseif(line MATCHES "^([a-z][a-z ]*):$")
    if(section STREQUAL "synopsis")
      string(APPEND man ".fi\n.SH DESCRIPTION\nA casual battle game for phones in portrait orientation: draw your blue army "
                        "onto your half of the battlefield with a finger, then watch it fight the red one. "
                        "Victories advance the level and pay gold; gold buys upgrades.\n")
    endif()
    string(TOUPPER "${CMAKE_MATCH_1}" title)
    if(title STREQUAL "OPTIONS")
      string(APPEND man ".SH OPTIONS\n")
    else()
      string(APPEND man ".SH ${title} COMMAND\n")
    endif()
    set(section list)
  elseif(section STREQUAL "list" AND line MATCHES "^  (-[^ ]+( [^ ]+)*)  +(.*)$")
    # "  --option VALUE   what it does"
    tf_roff(term "${CMAKE_MATCH_1}")
    tf_roff(text "${CMAKE_MATCH_3}")
    string(APPEND man ".TP\n\\fB${term}\\fR\n${text}\n")
  elseif(section STREQUAL "list" AND line MATCHES "^  (-[^ ].*)$")
    tf_roff(term "${CMAKE_MATCH_1}")
    string(APPEND man ".TP\n\\fB${term}\\fR\n")
  elseif(section STREQUAL "list" AND line MATCHES "^ +(.*)$")
    tf_roff(text "${CMAKE_MATCH_1}")
    string(APPEND man "${text}\n")
  endif()
endforeach()

string(APPEND man [=[
.SH FILES
.TP
\fI$XDG_DATA_HOME/tinyfront/prefs.json\fR
Progress and settings (without \fBXDG_DATA_HOME\fR: \fI~/.local/share/tinyfront/\fR); the previous
version is kept as \fIprefs.json.bak\fR.
.TP
\fI$XDG_STATE_HOME/tinyfront/tinyfront.log\fR
The log: information, warnings and errors (without \fBXDG_STATE_HOME\fR: \fI~/.local/state/tinyfront/\fR). At 1 MiB it becomes \fItinyfront.log.1\fR and a new one starts.
With \fB\-\-prefs\fR \fIFILE\fR the log sits beside \fIFILE\fR.
.SH ENVIRONMENT
.TP
.B TF_ASSETS
The game's assets, when \fB\-\-assets\fR is not given (default: beside the program, then
\fIshare/tinyfront\fR of the prefix it is installed in).
.SH EXIT STATUS
0 on success, 1 when the game cannot start (no display, no GL context) or \fBvalidate\fR finds a fault,
2 for a bad option or value.
]=])
string(REPLACE "@SEMI@" ";" man "${man}")
string(REPLACE "@LB@" "[" man "${man}")
string(REPLACE "@RB@" "]" man "${man}")
file(WRITE ${OUT} "${man}")
