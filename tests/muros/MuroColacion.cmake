# Codes are matched in memory as the server matches them in SQL by one rule,
# data::dialect::CollationKey (LlaveComoBase for this database). A hand fold
# (toUpper with the blanks cut, or a text upper-cased as a key of a list, set
# or hash) disagrees with the server on leading blanks, "ß", "µ", "ÿ" and the
# letters of the other code page. A fold that is no text of a column (a
# table, column or file name, a value of a fixed format) says so on its line:
# "// mayúsculas: <qué es>".
#   cmake -DRAIZ=<source dir> -P MuroColacion.cmake
if(NOT RAIZ)
  message(FATAL_ERROR "Falta -DRAIZ=<carpeta de las fuentes>")
endif()
set(unidades "")
foreach(carpeta core platform pos backoffice exchange reports installer launcher programs tools)
  file(GLOB_RECURSE deCarpeta "${RAIZ}/${carpeta}/*.h" "${RAIZ}/${carpeta}/*.cpp")
  list(APPEND unidades ${deCarpeta})
endforeach()
if(NOT unidades)
  message(FATAL_ERROR "No hay unidades en ${RAIZ}")
endif()
list(SORT unidades)
# a key: the folded text looked up in or added to a container
set(llave "(insert|value|contains|constFind|find|remove|count|indexOf)\\(.*toUpper\\(\\)|<<.*toUpper\\(\\)|\\[[^]]*toUpper\\(\\)")
# a fold by hand: upper case and the trailing blanks cut in one stretch of code
set(mano "isSpace\\(\\)[^{}@]*(@[^{}@]*)?(@[^{}@]*)?toUpper\\(\\)|toUpper\\(\\)[^{}@]*(@[^{}@]*)?(@[^{}@]*)?isSpace\\(\\)")
set(faltas "")
foreach(unidad IN LISTS unidades)
  file(RELATIVE_PATH nombre "${RAIZ}" "${unidad}")
  if(nombre MATCHES "^platform/data/Dialect\\.cpp$")
    continue()
  endif()
  file(STRINGS "${unidad}" lineas ENCODING UTF-8 REGEX "toUpper\\(\\)")
  if(NOT lineas)
    continue()
  endif()
  foreach(linea IN LISTS lineas)
    if(linea MATCHES "^[ \t]*//" OR linea MATCHES "// mayúsculas: ")
      continue()
    endif()
    if(linea MATCHES "${llave}")
      string(STRIP "${linea}" linea)
      string(APPEND faltas "  ${nombre}: llave: ${linea}\n")
    endif()
  endforeach()
  file(READ "${unidad}" texto)
  string(REPLACE ";" "@" texto "${texto}")
  string(REGEX MATCHALL "${mano}" hallados "${texto}")
  foreach(hallado IN LISTS hallados)
    string(REGEX REPLACE "[ \t\r\n]+" " " hallado "${hallado}")
    string(APPEND faltas "  ${nombre}: a mano: ${hallado}\n")
  endforeach()
endforeach()
if(faltas)
  message(FATAL_ERROR "Códigos comparados en memoria sin la regla del servidor:\n${faltas}"
                      "Use LlaveComoBase o data::dialect::CollationKey, o diga en la línea "
                      "\"// mayúsculas: <qué es>\" si no es texto de una columna.")
endif()
list(LENGTH unidades n)
message(STATUS "Colación: ${n} unidades comparan códigos con la regla del servidor")
