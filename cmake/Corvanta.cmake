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
