#!/usr/bin/env python3
"""Keeps the includes of the topic headers exact.

The process-wide globals (core/util/CvnTipos*.h), the general utilities
(core/util/CvnUtils*.h) and the shared data operations
(core/datamodule/CvnDMOpera*.h) live in topic headers. Every .cpp/.h of the
tree includes exactly the topic headers whose names it uses: a missing one is
added, one no longer used is removed, as are the includes of the retired
umbrella headers; the includes of moved headers get their new path.

Which names a topic header gives is read from the headers themselves, so a
declaration moved between topic headers only needs this script run again.

    tools/incluye_temas.py              rewrite the tree
    tools/incluye_temas.py --comprueba  list what would change; exit 1 if any
    tools/incluye_temas.py --lista      print the name -> header map

Running it twice changes nothing the second time.
"""
import argparse
import glob
import os
import re
import sys

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The topic headers whose includes this script keeps.
TEMAS_GLOB = [
    "core/util/CvnTipos*.h",
    "core/util/CvnUtils*.h",
    "core/datamodule/CvnDMOpera*.h",
]
# Shared by the slices of a unit only; never included elsewhere.
NO_TEMAS = {"core/datamodule/CvnDMOperaInterno.h"}

# Umbrella headers that no longer exist: their includes are dropped.
RETIRADOS = {
    "core/startup/CvnTipos.h",
    "core/util/CvnUtils.h",
    "core/datamodule/CvnDMOpera.h",
}

# Headers that moved: old path -> new path.
MOVIDOS = {
    "core/util/CvnCatUtilerias.h": "core/search/CvnCatUtilerias.h",
    "core/util/CvnCatUtileriasInterno.h": "core/search/CvnCatUtileriasInterno.h",
}

# Folders never touched (build trees, version control).
OMITIDOS = {".git", "build"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
IDENT = re.compile(r"[A-Za-z_]\w*")


def quita_comentarios_y_textos(texto):
    """The code with comments, string and character literals blanked out
    (line breaks kept), and without #include lines."""
    salida = []
    i, n = 0, len(texto)
    while i < n:
        c = texto[i]
        if texto.startswith("//", i):
            fin = texto.find("\n", i)
            i = n if fin < 0 else fin
        elif texto.startswith("/*", i):
            fin = texto.find("*/", i + 2)
            fin = n if fin < 0 else fin + 2
            salida.append("\n" * texto.count("\n", i, fin))
            i = fin
        elif c == "R" and texto.startswith('R"', i) and (i == 0 or not (texto[i - 1].isalnum() or texto[i - 1] == "_")):
            abre = texto.find("(", i + 2)
            delim = texto[i + 2:abre]
            fin = texto.find(")" + delim + '"', abre)
            fin = n if fin < 0 else fin + len(delim) + 2
            salida.append(' "" ' + "\n" * texto.count("\n", i, fin))
            i = fin
        elif c == '"' or (c == "'" and not (i > 0 and texto[i - 1].isalnum())):
            # A quote after a digit is a digit separator (1'000), not a literal.
            j = i + 1
            while j < n and texto[j] != c and texto[j] != "\n":
                j += 2 if texto[j] == "\\" else 1
            salida.append(' "" ')
            i = j + 1
        else:
            salida.append(c)
            i += 1
    lineas = "".join(salida).split("\n")
    return "\n".join("" if re.match(r"\s*#\s*include\b", l) else l for l in lineas)


def nombres_declarados(ruta):
    """Names a header declares at file scope: functions, variables, types."""
    codigo = quita_comentarios_y_textos(open(ruta, encoding="utf-8").read())
    codigo = "\n".join(l for l in codigo.split("\n") if not l.lstrip().startswith("#"))
    nombres = set()
    profundidad = 0
    sentencia = []
    for c in codigo:
        if profundidad > 0:
            if c == "{":
                profundidad += 1
            elif c == "}":
                profundidad -= 1
            continue
        if c in ";{":
            nombre = nombre_de_sentencia("".join(sentencia), c)
            if nombre:
                nombres.add(nombre)
            sentencia = []
            if c == "{":
                profundidad = 1
        elif c == "}":
            sentencia = []
        else:
            sentencia.append(c)
    return nombres


def nombre_de_sentencia(s, terminador):
    s = " ".join(s.split())
    s = re.sub(r"^template\s*<[^;{]*?>\s*", "", s)
    s = re.sub(r"\[\[[^\]]*\]\]", "", s).strip()
    if not s or s.startswith("namespace"):
        return None
    m = re.match(r"(?:enum\s+(?:class\s+)?|struct\s+|class\s+|union\s+)(\w+)", s)
    if m:
        # "class X;" only declares it ahead: the header does not give it.
        return m.group(1) if terminador == "{" else None
    m = re.match(r"using\s+(\w+)\s*=", s)
    if m:
        return m.group(1)
    antes_igual = s.split("=")[0]
    if "(" in antes_igual:
        ids = IDENT.findall(antes_igual.split("(")[0])
        return ids[-1] if ids else None
    ids = IDENT.findall(antes_igual.split("[")[0])
    return ids[-1] if ids else None


def temas():
    rutas = []
    for patron in TEMAS_GLOB:
        rutas += [os.path.relpath(p, RAIZ) for p in glob.glob(os.path.join(RAIZ, patron))]
    return sorted(set(rutas) - NO_TEMAS)


def mapa_nombres(rutas_temas):
    mapa, dobles = {}, []
    for ruta in rutas_temas:
        for nombre in nombres_declarados(os.path.join(RAIZ, ruta)):
            if nombre in mapa and mapa[nombre] != ruta:
                dobles.append((nombre, mapa[nombre], ruta))
            mapa[nombre] = ruta
    if dobles:
        for nombre, a, b in dobles:
            print(f"{nombre} se declara en {a} y en {b}", file=sys.stderr)
        sys.exit(2)
    return mapa


TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|\S")
NO_TIPOS = {"return", "else", "case", "co_return", "co_yield", "throw", "new", "delete",
            "and", "or", "not", "sizeof", "decltype"}


def nombres_usados(codigo):
    """Identifiers the code uses: not those reached through '.', '->' or
    'X::', nor a member function declared in a class body under the same
    name as a topic header's function."""
    usados = set()
    tokens = TOKEN.findall(codigo)
    llaves = []        # per open brace: True when it is a class body
    cabeza = []        # tokens since the last ';', '{' or '}'
    for i, t in enumerate(tokens):
        if t == "{":
            es_clase = (any(c in ("class", "struct", "union") for c in cabeza)
                        and "(" not in cabeza and "enum" not in cabeza)
            llaves.append(es_clase)
            cabeza = []
            continue
        if t == "}":
            if llaves:
                llaves.pop()
            cabeza = []
            continue
        if t == ";":
            cabeza = []
            continue
        cabeza.append(t)
        if not (t[0].isalpha() or t[0] == "_"):
            continue
        previo = tokens[i - 1] if i > 0 else ""
        if previo in (".", "->"):
            continue
        if previo == "::" and i > 1 and (tokens[i - 2][0].isalnum() or tokens[i - 2][0] in "_>"):
            continue
        siguiente = tokens[i + 1] if i + 1 < len(tokens) else ""
        if (llaves and llaves[-1] and siguiente == "("
                and (previo in ("*", "&", ">") or (previo[:1].isalpha() or previo[:1] == "_")
                     and previo not in NO_TIPOS)):
            continue
        usados.add(t)
    return usados


def archivos():
    for base, dirs, nombres in os.walk(RAIZ):
        dirs[:] = sorted(d for d in dirs if d not in OMITIDOS and not d.startswith(("build", ".")))
        for nombre in sorted(nombres):
            if nombre.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(base, nombre), RAIZ)


def bloques_comillas(lineas):
    """Runs of consecutive #include "..." lines: (first, last) indexes."""
    bloques, inicio = [], None
    for i, l in enumerate(lineas):
        if INCLUDE.match(l):
            if inicio is None:
                inicio = i
        elif inicio is not None:
            bloques.append((inicio, i - 1))
            inicio = None
    if inicio is not None:
        bloques.append((inicio, len(lineas) - 1))
    return bloques


def reescribe(ruta, texto, mapa, rutas_temas):
    lineas = texto.split("\n")
    # Moved headers first.
    for i, l in enumerate(lineas):
        m = INCLUDE.match(l)
        if m and m.group(1) in MOVIDOS:
            lineas[i] = l.replace(m.group(1), MOVIDOS[m.group(1)])

    usados = nombres_usados(quita_comentarios_y_textos(texto))
    necesarios = {mapa[n] for n in usados if n in mapa} - {ruta}
    raiz_archivo = os.path.splitext(ruta)[0]
    propio = raiz_archivo + ".h" if ruta.endswith(".cpp") else None

    manejados = set(rutas_temas) | RETIRADOS
    presentes = set()
    quitar = []
    primera_include = next((i for i, l in enumerate(lineas) if re.match(r"\s*#\s*include\b", l)), None)
    hueco_propio = None
    for i, l in enumerate(lineas):
        m = INCLUDE.match(l)
        if not m or m.group(1) not in manejados:
            continue
        p = m.group(1)
        if p in necesarios and p not in presentes:
            presentes.add(p)
        else:
            quitar.append(i)
            if i == primera_include:
                hueco_propio = i
    faltan = sorted(necesarios - presentes)
    if not faltan and not quitar:
        return texto

    nuevas = {}   # index -> replacement line (None: removed)
    for i in quitar:
        nuevas[i] = None
    # A .cpp whose first include was an umbrella gets its own topic header there.
    if hueco_propio is not None and propio in faltan:
        nuevas[hueco_propio] = f'#include "{propio}"'
        faltan.remove(propio)
    lineas = [nuevas.get(i, l) for i, l in enumerate(lineas)]
    # Drop the removed lines; a removal must not leave two blank lines in a row.
    limpias = []
    for i, l in enumerate(lineas):
        if l is None:
            continue
        if l.strip() == "" and limpias and limpias[-1].strip() == "" and any(
                lineas[k] is None for k in range(max(0, i - 3), i)):
            continue
        limpias.append(l)
    lineas = limpias
    # An include block that lost every line may leave a blank line at the top.
    while lineas and lineas[0].strip() == "" and len(lineas) > 1:
        lineas.pop(0)

    if faltan:
        bloques = bloques_comillas(lineas)
        primera = next((i for i, l in enumerate(lineas) if re.match(r"\s*#\s*include\b", l)), None)
        # The .cpp's own header, alone at the top, is not the place.
        candidatos = [b for b in bloques if not (b[0] == primera and b[0] == b[1]
                                                 and ruta.endswith(".cpp"))]
        if candidatos:
            # The block of the core's includes, else the last one.
            con_core = [b for b in candidatos
                        if any(INCLUDE.match(lineas[k]).group(1).startswith("core/")
                               for k in range(b[0], b[1] + 1))]
            inicio, fin = (con_core or candidatos)[-1]
            bloque = lineas[inicio:fin + 1]
            for p in faltan:
                linea = f'#include "{p}"'
                pos = len(bloque)
                for k, l in enumerate(bloque):
                    if INCLUDE.match(l).group(1) > p:
                        pos = k
                        break
                bloque.insert(pos, linea)
            lineas[inicio:fin + 1] = bloque
        else:
            ultimo = max((i for i, l in enumerate(lineas) if re.match(r"\s*#\s*include\b", l)), default=None)
            if ultimo is None:
                ultimo = next((i for i, l in enumerate(lineas) if l.startswith("#pragma once")), -1)
            nuevo = [f'#include "{p}"' for p in faltan]
            if ultimo >= 0:
                nuevo = [""] + nuevo
            lineas[ultimo + 1:ultimo + 1] = nuevo
            siguiente = ultimo + 1 + len(nuevo)
            if siguiente < len(lineas) and lineas[siguiente].strip() != "":
                lineas.insert(siguiente, "")
    return "\n".join(lineas)


def main():
    args = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    args.add_argument("--comprueba", action="store_true")
    args.add_argument("--lista", action="store_true")
    opciones = args.parse_args()

    for viejo in RETIRADOS:
        if os.path.exists(os.path.join(RAIZ, viejo)):
            print(f"{viejo} existe otra vez: pase sus declaraciones a los encabezados de tema",
                  file=sys.stderr)
            return 2
    rutas_temas = temas()
    mapa = mapa_nombres(rutas_temas)
    if opciones.lista:
        for nombre in sorted(mapa, key=lambda n: (mapa[n], n)):
            print(f"{mapa[nombre]}\t{nombre}")
        return 0

    cambiados = []
    for ruta in archivos():
        completo = os.path.join(RAIZ, ruta)
        with open(completo, encoding="utf-8") as f:
            texto = f.read()
        nuevo = reescribe(ruta, texto, mapa, rutas_temas)
        if nuevo != texto:
            cambiados.append(ruta)
            if not opciones.comprueba:
                with open(completo, "w", encoding="utf-8") as f:
                    f.write(nuevo)
    for ruta in cambiados:
        print(ruta)
    if opciones.comprueba and cambiados:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
