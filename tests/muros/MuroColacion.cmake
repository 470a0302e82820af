# Codes are matched in memory as the server matches them in SQL by one rule,
# data::dialect::CollationKey (LlaveComoBase, MismoCodigo for this
# database). Any other fold of case disagrees with the server on blanks,
# "ß", "µ", "ÿ" and the letters of the other code page, and makes two codes
# the server keeps apart one key (or keeps apart two it takes as one).
#
# So every fold of case in the product is read, whatever it feeds (a map,
# a set, a hash, a compare, a look-up, a variable, a helper's result): the
# class, not a spelling: QString's and QChar's toUpper, toLower and
# toCaseFolded, Qt::CaseInsensitive (and the regular expressions' option),
# a data set's caseInsensitive look-up, QCollator, localeAwareCompare, and
# the C library's toupper, tolower, towupper, towlower, strcasecmp and
# qstricmp families. A helper that folds is read in its own body, so what
# passes through it is read too. A fold passes only when
#   - it is compared with, or searched for, a fixed text of plain ASCII
#     written on its line (a word of a format, a command, a reply: no code
#     of a column), or
#   - its line, or the comment line just above it, says what it folds when
#     that is no text of a column: "// mayúsculas: <qué es>".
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

# every fold of case
set(pliegue "(toUpper|toLower|toCaseFolded)[ \t]*\\(|(^|[^A-Za-z0-9_])(std::)?tow?(upper|lower)[ \t]*\\(|[Cc]aseInsensitive|QCollator|localeAwareCompare|(^|[^A-Za-z0-9_])(qstrn?icmp|strn?casecmp|_strn?icmp|_wcsn?icmp)[ \t]*\\(")
# a fixed text of plain ASCII as it is written in the source
set(literal "((QLatin1String|QStringLiteral|QLatin1Char|QChar|QString|QStringView)[ \t]*\\([ \t]*)?(u|L)?(\"[ -!#-~]*\"|'[ -&(-~]')([ \t]*\\))?")
# a comparison method given that text and the case-blind flag
set(conLiteral "(compare|contains|startsWith|endsWith|indexOf|lastIndexOf|count)[ \t]*\\([ \t]*${literal}[ \t]*(,[ \t]*[0-9]+[ \t]*)?,[ \t]*Qt::CaseInsensitive")
# a folded value compared with that text
set(plegadoLiteral "(toUpper|toLower|toCaseFolded)[ \t]*\\([ \t]*\\)(\\.unicode\\(\\))?[ \t]*(==|!=|>=|<=|<|>)[ \t]*${literal}")
# a folded text searched for that text
set(plegadoBusca "(toUpper|toLower|toCaseFolded)[ \t]*\\([ \t]*\\)\\.(contains|startsWith|endsWith|indexOf|lastIndexOf)[ \t]*\\([ \t]*${literal}")
set(marca "// mayúsculas: [^ \t]")

set(faltas "")
set(hallados 0)
foreach(unidad IN LISTS unidades)
  file(RELATIVE_PATH nombre "${RAIZ}" "${unidad}")
  file(READ "${unidad}" texto)
  if(NOT texto MATCHES "${pliegue}")
    continue()
  endif()
  # one element a line: the list's own separators and brackets put aside
  string(REPLACE ";" "<pc>" texto "${texto}")
  string(REPLACE "[" "<ca>" texto "${texto}")
  string(REPLACE "]" "<cc>" texto "${texto}")
  string(REPLACE "\n" ";" lineas "${texto}")
  set(numero 0)
  set(anteriorMarca FALSE)
  foreach(linea IN LISTS lineas)
    math(EXPR numero "${numero} + 1")
    set(marcada ${anteriorMarca})
    # a comment line that holds the mark covers the line after it
    if(linea MATCHES "^[ \t]*//")
      if(linea MATCHES "${marca}")
        set(anteriorMarca TRUE)
      else()
        set(anteriorMarca FALSE)
      endif()
      continue()
    endif()
    set(anteriorMarca FALSE)
    if(NOT linea MATCHES "${pliegue}")
      continue()
    endif()
    math(EXPR hallados "${hallados} + 1")
    if(marcada OR linea MATCHES "${marca}")
      continue()
    endif()
    # what is left once the comparisons with a fixed text are taken out
    string(REGEX REPLACE "${conLiteral}" "" resto "${linea}")
    string(REGEX REPLACE "${plegadoLiteral}" "" resto "${resto}")
    string(REGEX REPLACE "${plegadoBusca}" "" resto "${resto}")
    if(NOT resto MATCHES "${pliegue}")
      continue()
    endif()
    string(STRIP "${linea}" linea)
    string(REPLACE "<pc>" ";" linea "${linea}")
    string(REPLACE "<ca>" "[" linea "${linea}")
    string(REPLACE "<cc>" "]" linea "${linea}")
    string(APPEND faltas "  ${nombre}:${numero}: ${linea}\n")
  endforeach()
endforeach()
if(faltas)
  message(FATAL_ERROR "Textos plegados a mano, sin la regla del servidor:\n${faltas}"
                      "Compare códigos con MismoCodigo / LlaveComoBase o data::dialect::CollationKey, o diga "
                      "en la línea (o en el comentario justo encima) \"// mayúsculas: <qué es>\" si no es texto "
                      "de una columna.")
endif()
list(LENGTH unidades n)
message(STATUS "Colación: ${n} unidades, ${hallados} pliegues de mayúsculas, cada uno con la regla del servidor o dicho")
