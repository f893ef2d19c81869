# Writes a program's man page into the tree being built.
#
#   cmake -DPROGRAM=velmora-locate -DSUMMARY="..." -DVERSION=1.0.0
#         -DPACKAGE=velmora-3.2.2-x86-64 -DSOURCE=cmake/man/velmora-locate.1
#         -DOUTPUT=velmora-locate.1 -P VelmoraManPage.cmake
#
# A SOURCE ending in .1 is a page already (velmora-man-pages wrote it from
# the tools' command-line table): only its title line's @PACKAGE@ and
# @VERSION@ are filled in. Any other SOURCE is a plain text, for velmora,
# which takes no arguments and so has no table: lines that start with
# "usage:" and the indented ones after them are the synopsis, the rest the
# description, kept line for line.

foreach(var PROGRAM SUMMARY VERSION PACKAGE SOURCE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VelmoraManPage.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${SOURCE}" text)
if(SOURCE MATCHES "[.]1$")
  # Only the exact tokens: "KIND@PROFILE" and the like are the page's text.
  # Spelt with ${at}, as a script without a policy version would read
  # "@PACKAGE@" in its own source as the variable.
  set(at "@")
  string(REPLACE "${at}PACKAGE${at}" "${PACKAGE}" text "${text}")
  string(REPLACE "${at}VERSION${at}" "${VERSION}" text "${text}")
  file(WRITE "${OUTPUT}" "${text}")
  return()
endif()

# troff: a backslash is \e, a hyphen \- (so that options copy as typed), and
# a line may not start with a control character.
function(velmora_troff line out)
  string(REPLACE "\\" "\\e" line "${line}")
  string(REPLACE "-" "\\-" line "${line}")
  if(line MATCHES "^[.']")
    set(line "\\&${line}")
  endif()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

if(NOT text MATCHES "\n$")
  string(APPEND text "\n")
endif()
set(synopsis "")
set(description "")
set(in_usage FALSE)
while(NOT text STREQUAL "")
  string(FIND "${text}" "\n" n)
  string(SUBSTRING "${text}" 0 ${n} line)
  math(EXPR n "${n} + 1")
  string(SUBSTRING "${text}" ${n} -1 text)
  if(line MATCHES "^usage: ")
    set(in_usage TRUE)
    string(REGEX REPLACE "^usage: +" "" line "${line}")
  elseif(in_usage AND line MATCHES "^ ")
    string(REGEX REPLACE "^ +" "" line "${line}")
  else()
    set(in_usage FALSE)
  endif()
  velmora_troff("${line}" line)
  if(in_usage)
    string(APPEND synopsis "${line}\n")
  else()
    string(APPEND description "${line}\n")
  endif()
endwhile()

string(TOUPPER "${PROGRAM}" title)
velmora_troff("${SUMMARY}" summary)
set(page ".TH ${title} 1 \"\" \"${PACKAGE} ${VERSION}\" \"Velmora\"\n")
string(APPEND page ".SH NAME\n${PROGRAM} \\- ${summary}\n")
if(NOT synopsis STREQUAL "")
  string(APPEND page ".SH SYNOPSIS\n.nf\n${synopsis}.fi\n")
endif()
string(APPEND page ".SH DESCRIPTION\n.nf\n${description}.fi\n")
string(APPEND page ".SH SEE ALSO\nvelmora(1), velmora\\-compare(1), velmora\\-locate(1);\n"
                   "the README and the manual (docs/) in share/doc/velmora.\n")
file(WRITE "${OUTPUT}" "${page}")
