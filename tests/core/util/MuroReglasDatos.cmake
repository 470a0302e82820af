# The data rules have one home each: the clock (core/util/CvnReloj.h), the
# rounding rules (core/util/CvnRedondeo.h), the SQL literals
# (platform/data/Sql.h) and the differences between the database kinds
# (platform/data/Dialect.h). Outside them no unit reads the system clock,
# rounds an amount by hand, wraps a quoting routine in a local one or asks
# which kind of database it runs on. Run with
#   cmake -DRAIZ=<source dir> -P MuroReglasDatos.cmake
if(NOT RAIZ)
  message(FATAL_ERROR "Falta -DRAIZ=<carpeta de las fuentes>")
endif()

# The places a rule may be broken, each with its reason.
set(excepciones_reloj
  # the clock itself
  "core/util/CvnReloj.cpp"
  # below the core: the report engine takes its clock from its caller and
  # the mail header wants the UTC time of the machine
  "platform/")
set(excepciones_redondeo
  # the rounding rules themselves
  "core/util/CvnRedondeo.cpp")
set(excepciones_comillas
  # the literals' home and the dialect built on it
  "platform/data/")
set(excepciones_tipo
  # the dialect, the connection and the data layer that talks to each server
  "platform/data/"
  # installs, checks and backs up the server product itself
  "installer/"
  "core/backup/"
  # writes the connection settings of the server product chosen
  "core/startup/CvnConfiguracion.cpp"
  # MariaDB's stock at a date is one numbered pass, a procedure of its own
  "reports/CvnExistenciasAFecha.cpp")

set(carpetas backoffice core exchange installer launcher platform pos programs reports tools)
set(archivos "")
foreach(carpeta IN LISTS carpetas)
  file(GLOB_RECURSE encontrados "${RAIZ}/${carpeta}/*.cpp" "${RAIZ}/${carpeta}/*.h")
  list(APPEND archivos ${encontrados})
endforeach()
if(NOT archivos)
  message(FATAL_ERROR "No hay fuentes bajo ${RAIZ}")
endif()

# Arguments of a call, up to two levels of parentheses, within one statement
# (the statement's ';' is read as '@').
set(arg "([^()@]|\\(([^()@]|\\([^()@]*\\))*\\))*")
set(b "[ \t\r\n]*")
set(patron_reloj "(QDateTime::currentDateTime|QDateTime::currentDateTimeUtc|QDate::currentDate|QTime::currentTime)[ \t]*\\(")
# a function or lambda of one value whose whole body quotes it
set(patron_comillas
    "\\((const )?(QString|QDate|QDateTime|QVariant|double|float|int|qint64)[ \t]*&?[ \t]*[A-Za-z_0-9]+\\)${b}\\{${b}return[ \t]+([A-Za-z_]+::)*Quote[A-Za-z0-9]*\\(${arg}\\)${b}@${b}\\}")
# a value scaled by a power of ten, rounded and scaled back
set(patron_escala
    "(round|llround|lround|nearbyint|rint|qRound64|qRound)[ \t]*\\(${arg}\\*[ \t]*(10+(\\.0*)?|1e[0-9]+)[ \t]*\\)\\)?[ \t]*/[ \t]*(10+|1e[0-9])")
# a half that goes to the even neighbour, decided by hand
set(patron_par "==[ \t]*-?(0?\\.5|50*)[ \t]*&&[^@]*%[ \t]*2[^0-9]")
set(patron_tipo "([=!]=[ \t]*(data::)?Kind::|(^|[^A-Za-z_:])(data::)?Kind::[A-Za-z]+[ \t]*[=!]=)")

function(exceptuado relativo lista salida)
  set(${salida} FALSE PARENT_SCOPE)
  foreach(e IN LISTS ${lista})
    string(FIND "${relativo}" "${e}" pos)
    if(pos EQUAL 0)
      set(${salida} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

set(fallas "")
foreach(archivo IN LISTS archivos)
  file(RELATIVE_PATH relativo "${RAIZ}" "${archivo}")
  file(READ "${archivo}" texto)
  string(REPLACE ";" "@" texto "${texto}")
  foreach(regla reloj comillas escala par tipo)
    if(regla STREQUAL "escala" OR regla STREQUAL "par")
      exceptuado("${relativo}" excepciones_redondeo fuera)
    else()
      exceptuado("${relativo}" excepciones_${regla} fuera)
    endif()
    if(fuera)
      continue()
    endif()
    string(REGEX MATCHALL "${patron_${regla}}" hallados "${texto}")
    foreach(hallado IN LISTS hallados)
      string(REGEX REPLACE "[ \t\r\n]+" " " hallado "${hallado}")
      string(APPEND fallas "  ${relativo}: ${regla}: ${hallado}\n")
    endforeach()
  endforeach()
endforeach()
if(fallas)
  message(FATAL_ERROR "Reglas de datos fuera de su lugar:\n${fallas}"
    "reloj: AhoraReloj/HoyReloj/HoraReloj (core/util/CvnReloj.h); "
    "comillas: data::Quote* (platform/data/Sql.h); "
    "escala, par: redondeo::Redondea (core/util/CvnRedondeo.h); "
    "tipo: una pieza con nombre en data::dialect (platform/data/Dialect.h).")
endif()
list(LENGTH archivos n)
message(STATUS "Reglas de datos: ${n} fuentes sin lecturas del reloj, redondeos, envolturas de comillas ni tipos de base fuera de su lugar")
