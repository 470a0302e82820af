# Precompiled Qt headers shared by every target: one list, kept light.
set(CORVANTA_PCH_HEADERS
  <QtCore/QString>
  <QtCore/QStringList>
  <QtCore/QVariant>
  <QtCore/QList>
  <QtCore/QHash>
  <QtCore/QDateTime>
  <QtCore/QObject>
)
set(CORVANTA_PCH_WIDGETS_HEADERS
  ${CORVANTA_PCH_HEADERS}
  <QtWidgets/QWidget>
  <QtWidgets/QDialog>
)

# Sources of a folder tree, picked up as files are added.
function(corvanta_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/${dir}/*.h")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# platform/ and the areas: static, or shared with CORVANTA_SHARED_AREAS. A
# shared library keeps the default visibility and may leave symbols to the
# libraries linked after it, as a static one does; the build tree's RPATH
# lets the tests and programs run from there.
if(CORVANTA_SHARED_AREAS)
  set(CORVANTA_AREA_KIND SHARED)
else()
  set(CORVANTA_AREA_KIND STATIC)
endif()

# One library per area, from the area's folder tree, with the shared
# precompiled headers. Areas other than core link core (and nothing else
# unless they say so).
function(corvanta_area name dir)
  corvanta_sources(sources ${dir})
  list(FILTER sources EXCLUDE REGEX "/${dir}/scripts/")
  add_library(${name} ${CORVANTA_AREA_KIND} ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_precompile_headers(${name} PRIVATE ${CORVANTA_PCH_WIDGETS_HEADERS})
  if(NOT name STREQUAL "corvanta_core")
    target_link_libraries(${name} PUBLIC corvanta_core)
  endif()
endfunction()
