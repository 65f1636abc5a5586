# Joins the page's scripts (PARTS, in order) into OUT, inside one function that runs at once.
set(joined "(function () {\n")
foreach(part IN LISTS PARTS)
  file(READ ${part} text)
  string(APPEND joined "${text}\n")
endforeach()
string(APPEND joined "})();\n")
file(WRITE ${OUT} "${joined}")
