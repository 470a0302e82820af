# The back office's base floor (backoffice/base: the catalogue base form, the
# form registry, the detail grid) includes none of the folders that stand on
# it, and catalogs/, articles/ and purchasing/ reach the main window only
# through the base, never by including backoffice/shell.
#   cmake -DRAIZ=<source dir> -P MuroBaseOficina.cmake
if(NOT RAIZ)
  message(FATAL_ERROR "Falta -DRAIZ=<carpeta de las fuentes>")
endif()
file(GLOB base "${RAIZ}/backoffice/base/*.h" "${RAIZ}/backoffice/base/*.cpp")
if(NOT base)
  # a move must not leave the wall unchecked
  message(FATAL_ERROR "No hay unidades en ${RAIZ}/backoffice/base")
endif()
set(faltas "")
function(revisa archivos patron)
  foreach(archivo IN LISTS archivos)
    file(STRINGS "${archivo}" lineas
         REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](backoffice/|\\.\\./)${patron}")
    file(RELATIVE_PATH relativo "${RAIZ}" "${archivo}")
    foreach(linea IN LISTS lineas)
      string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*" "\\1" cabecera "${linea}")
      string(APPEND faltas "  ${relativo}: ${cabecera}\n")
    endforeach()
  endforeach()
  set(faltas "${faltas}" PARENT_SCOPE)
endfunction()
revisa("${base}" "(shell|catalogs|articles|purchasing)/")
file(GLOB arriba "${RAIZ}/backoffice/catalogs/*" "${RAIZ}/backoffice/articles/*"
                 "${RAIZ}/backoffice/purchasing/*")
revisa("${arriba}" "shell/")
if(faltas)
  message(FATAL_ERROR "La base de la oficina se incluye al revés:\n${faltas}"
                      "La base no incluye las carpetas de arriba, y éstas llegan a la "
                      "ventana principal por backoffice/base/CvnFormasCatalogo.h.")
endif()
message(STATUS "Base de la oficina: sin inclusiones al revés")
