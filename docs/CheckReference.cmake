# The reference's front page must show the installed package's version and
# the main page, not Doxygen's empty default. Run with cmake -P after Doxygen:
#   INDEX     the generated html/index.html
#   MAINPAGE  the Markdown main page; its first line is "\mainpage <title>"
#   VERSION   the package's version
cmake_policy(VERSION 3.25)

file(STRINGS "${MAINPAGE}" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^\\\\mainpage (.+)$")
  message(FATAL_ERROR "${MAINPAGE} does not start with \\mainpage and a title")
endif()
set(title "${CMAKE_MATCH_1}")

file(READ "${INDEX}" index)
foreach(expected IN ITEMS
    "<span id=\"projectnumber\">&#160;${VERSION}</span>"
    "<div class=\"title\">${title}")
  string(FIND "${index}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${INDEX} lacks ${expected}")
  endif()
endforeach()
