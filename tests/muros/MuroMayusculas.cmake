# What is typed into a box or a grid cell is written in capitals by one rule,
# files::UpperInCodePage (platform/files/Capitals.h): QString::toUpper makes
# "ß" two letters and "µ" or "ÿ" letters the columns cannot hold or the
# server does not take as the typed ones, so the code typed is another code.
# A toUpper on a box's text, on what goes into a box or a cell, in a
# validator or in a box's typing handler is refused. One that upper-cases no
# typed text says so on its line: "// mayúsculas: <qué es>".
#   cmake -DRAIZ=<source dir> -P MuroMayusculas.cmake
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
# a box's text read, or a text written into a box or a cell, in capitals
set(caja "(->|\\.)(text|currentText|displayText|toPlainText|itemText)\\([^)]*\\).*toUpper\\(\\)")
set(escrito "(setText|setEditText|setPlainText|setData|SetAsString|setItemText|addItem)\\(.*toUpper\\(\\)")
# a validator, or a handler of what is being typed, that upper-cases
set(tecleo "(validate\\([^)]*\\)[^{@]*|(textEdited|textChanged|editTextChanged)[^{}@]*)\\{[^{}]*toUpper\\(\\)")
set(faltas "")
foreach(unidad IN LISTS unidades)
  file(RELATIVE_PATH nombre "${RAIZ}" "${unidad}")
  file(STRINGS "${unidad}" lineas ENCODING UTF-8 REGEX "toUpper\\(\\)")
  if(NOT lineas)
    continue()
  endif()
  foreach(linea IN LISTS lineas)
    if(linea MATCHES "^[ \t]*//" OR linea MATCHES "// mayúsculas: ")
      continue()
    endif()
    if(linea MATCHES "${caja}" OR linea MATCHES "${escrito}")
      string(STRIP "${linea}" linea)
      string(APPEND faltas "  ${nombre}: ${linea}\n")
    endif()
  endforeach()
  file(READ "${unidad}" texto)
  string(REPLACE ";" "@" texto "${texto}")
  string(REGEX MATCHALL "${tecleo}" hallados "${texto}")
  foreach(hallado IN LISTS hallados)
    if(hallado MATCHES "// mayúsculas: [^\n]*\n[^\n]*toUpper\\(\\)[^\n]*$" OR hallado MATCHES "toUpper\\(\\)[^\n]*// mayúsculas: ")
      continue()
    endif()
    string(REGEX REPLACE "[ \t\r\n]+" " " hallado "${hallado}")
    string(REPLACE "@" ";" hallado "${hallado}")
    string(APPEND faltas "  ${nombre}: al teclear: ${hallado}\n")
  endforeach()
endforeach()
if(faltas)
  message(FATAL_ERROR "Texto tecleado en mayúsculas con QString::toUpper:\n${faltas}"
                      "Use files::UpperInCodePage, o diga en la línea \"// mayúsculas: <qué es>\" "
                      "si no es texto tecleado.")
endif()
list(LENGTH unidades n)
message(STATUS "Mayúsculas: ${n} unidades escriben lo tecleado con la regla de la página de códigos")
