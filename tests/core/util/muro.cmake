# core/util is the bottom of the core: its files include the platform and
# each other, never another folder of the core. Run with
#   cmake -DRAIZ=<source dir> -P muro.cmake
file(GLOB archivos "${RAIZ}/core/util/*")
set(fallas "")
foreach(archivo IN LISTS archivos)
  file(STRINGS "${archivo}" lineas REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]core/")
  foreach(linea IN LISTS lineas)
    if(NOT linea MATCHES "[\"<]core/util/")
      file(RELATIVE_PATH relativo "${RAIZ}" "${archivo}")
      string(APPEND fallas "${relativo}: ${linea}\n")
    endif()
  endforeach()
endforeach()
if(fallas)
  message(FATAL_ERROR "core/util incluye otras carpetas del core:\n${fallas}")
endif()
