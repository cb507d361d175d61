# Writes the maker's logo, exactly as the program draws it (the SVG text kept in
# ui/artworksvg.cpp), to an SVG file for the desktop's icon theme.
#   cmake -DSOURCE=ui/artworksvg.cpp -DOUTPUT=logo.svg -P logo-svg.cmake
file(READ "${SOURCE}" text)
set(opening "kLogoSvg[] = R\"SVG(")
string(FIND "${text}" "${opening}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${SOURCE} holds no logo SVG")
endif()
string(LENGTH "${opening}" skip)
math(EXPR start "${start} + ${skip}")
string(SUBSTRING "${text}" ${start} -1 text)
string(FIND "${text}" ")SVG\"" end)
if(end EQUAL -1)
  message(FATAL_ERROR "the logo SVG in ${SOURCE} has no end")
endif()
string(SUBSTRING "${text}" 0 ${end} svg)
file(WRITE "${OUTPUT}" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n${svg}\n")
