# Questions, notices and prompts go through the dialog seam (platform/ui/
# Dialogs.cpp): a box made elsewhere is never seen by the tests' scripts nor
# by the guards that read what each question's Enter answers, and in a test
# it would wait for a user. No unit of the programs, the libraries under them
# or platform/ outside the seam names Qt's own boxes.
#   cmake -DRAIZ=<source dir> -P MuroDialogos.cmake
if(NOT RAIZ)
  message(FATAL_ERROR "Falta -DRAIZ=<carpeta de las fuentes>")
endif()
set(unidades "")
foreach(carpeta core platform pos backoffice exchange reports installer launcher programs)
  file(GLOB_RECURSE deCarpeta "${RAIZ}/${carpeta}/*.h" "${RAIZ}/${carpeta}/*.cpp")
  list(APPEND unidades ${deCarpeta})
endforeach()
if(NOT unidades)
  message(FATAL_ERROR "No hay unidades en ${RAIZ}")
endif()
list(SORT unidades)
set(faltas "")
foreach(unidad IN LISTS unidades)
  file(RELATIVE_PATH nombre "${RAIZ}" "${unidad}")
  if(nombre MATCHES "^platform/ui/Dialogs\\.(cpp|h)$")
    continue()
  endif()
  file(STRINGS "${unidad}" lineas REGEX "Q(MessageBox|InputDialog|ErrorMessage)")
  foreach(linea IN LISTS lineas)
    # a comment that names the class is no box
    if(linea MATCHES "^[ \t]*//")
      continue()
    endif()
    string(STRIP "${linea}" linea)
    string(APPEND faltas "  ${nombre}: ${linea}\n")
  endforeach()
endforeach()
if(faltas)
  message(FATAL_ERROR "Cajas de Qt fuera de platform/ui/Dialogs.cpp:\n${faltas}"
                      "Use ui::Message, ui::Ask, ui::AskYesNoCancel o ui::Input.")
endif()
list(LENGTH unidades n)
message(STATUS "Diálogos: ${n} unidades sin cajas de Qt fuera de la costura")
