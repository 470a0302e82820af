// The blocks with appliers of their own: stock rows, orders, frequent
// customers and the workbook sheet of articles with their stock.
#include <algorithm>
#include <limits>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/movements/CvnMovimientos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportaInterno.h"
#include "exchange/CvnTextosIntercambio.h"
#include "platform/data/Dialect.h"
#include "platform/data/DialectCompare.h"
#include "platform/data/Sql.h"

namespace importa {

namespace {

QString Atributo(const QString& valor) { return TextoAIdentificador(valor).left(6); }

bool EsAtributo(const QString& m)
{
    return m == QLatin1String("COD_ATRIBUTO1") || m == QLatin1String("COD_ATRIBUTO2");
}

// A text column out of the key: its literal cannot stop the file, and is
// made only for a row that is written.
bool TextoDespues(const TColumna& col)
{
    return !col.llave && (col.tipo == data::ColumnKind::Text || col.tipo == data::ColumnKind::Other);
}

// Nor can a date out of the key that the file writes in its own forms and
// that exists on the local clock (an empty one is the column's DEFAULT).
bool FechaDespues(TCorrida& c, const TColumna& col, const QString& campo)
{
    return !col.llave && (col.tipo == data::ColumnKind::Date || col.tipo == data::ColumnKind::DateTime)
           && FechaExactaValida(c.diasSinSalto, campo);
}

// The literals of a row for its block's columns; false when one stops the
// file. With `despues`, those of TextoDespues and FechaDespues are left null.
bool Literales(TCorrida& c, const TBloque& b, const TRenglon& r, const QStringList& v, QStringList& lit,
               bool despues = false)
{
    lit = QStringList(b.columnas.size());
    for (int i = 0; i < b.columnas.size(); ++i) {
        const TColumna& col = b.columnas[i];
        if (despues && (TextoDespues(col) || FechaDespues(c, col, v.value(i))))
            continue;
        if (!LiteralDe(c, b, r, i, v.value(i), lit[i]))
            return false;
    }
    return true;
}

// The literals Literales left for later.
void CompletaLiterales(TCorrida& c, const TBloque& b, const TRenglon& r, const QStringList& v, QStringList& lit)
{
    for (int i = 0; i < b.columnas.size(); ++i)
        if (lit[i].isNull())
            LiteralDe(c, b, r, i, v.value(i), lit[i]);
}

// The key's columns in the block, in the key's order.
QList<int> IndicesLlave(const TBloque& b)
{
    QList<int> indices;
    for (const QString& k : b.llaves)
        indices << b.Indice(k);
    return indices;
}

// A key column the block lacks stops the file (a reader's header check lets
// none through).
bool LlaveEnBloque(TCorrida& c, const TBloque& b, const QList<int>& indices, const QStringList& lit)
{
    for (int k = 0; k < indices.size(); ++k)
        if (indices[k] < 0 || indices[k] >= lit.size()) {
            c.error = QStringLiteral("La hoja ") + b.tabla + QStringLiteral(" no tiene la columna llave ") + b.llaves[k];
            return false;
        }
    return true;
}

// " Where " + the key's terms.
bool Condicion(TCorrida& c, const TBloque& b, const QStringList& lit, QString& condicion)
{
    const QList<int> indices = IndicesLlave(b);
    if (!LlaveEnBloque(c, b, indices, lit))
        return false;
    QStringList terminos;
    for (int i : indices)
        terminos << Termino(b.columnas[i], lit[i]);
    condicion = QStringLiteral(" Where ") + terminos.join(QStringLiteral(" and "));
    return true;
}

} // namespace

// The stock rows of the articles that follow in a stock block, read ahead in
// the order of their code with their article's categories: a file sorted as
// the export writes it is applied with a read every many rows, not two reads
// a row. An article is known whole or not at all; one written is forgotten.
struct TPrevistos {
    const TBloque* bloque = nullptr;
    // A stock row read: its normalised key and its compared columns, as the
    // server packed them (read as views when a row of the file is compared:
    // a value made of each of a row's columns would be most of the read), or
    // where the kind does not pack as the driver gives them.
    struct Fila {
        QString llave;
        QString textos, cifras;
        QVariantList guardados;     // the block's columns
    };
    struct Articulo {
        bool enMaestro = false;
        QStringList categorias;
        QString subcate1, subcate2;
        QList<Fila> filas;          // an article has a few
    };
    QHash<QString, Articulo> articulos;         // normalised code
    bool empaca = false;
    // each block column's place in a row's packed texts or figures; -1: not there
    QList<int> enTextos, enCifras;
    // the packed texts of the row being compared, as views
    QList<QStringView> textos, cifras;
    QList<bool> nulosTextos, nulosCifras;
    // The stored value of the block's column i of a row read: a view of its
    // text where the kind packs (false when null or not read), else the driver's.
    bool Parte(int i, QStringView& texto) const
    {
        const int t = enTextos.value(i, -1), f = enCifras.value(i, -1);
        if (t >= 0 && !nulosTextos.value(t, true)) {
            texto = textos.at(t);
            return true;
        }
        if (f >= 0 && !nulosCifras.value(f, true)) {
            texto = cifras.at(f);
            return true;
        }
        return false;
    }
    // Views of a row's packed texts, for Parte; false when they do not part.
    bool Lee(const Fila& fila)
    {
        return (nTextos == 0 || data::dialect::UnpackColumnViews(fila.textos, nTextos, textos, nulosTextos))
               && (nCifras == 0 || data::dialect::UnpackFigureViews(fila.cifras, nCifras, cifras, nulosCifras));
    }
    int nTextos = 0, nCifras = 0;
    int limite = 64;            // rows of the next read
    int aciertos = 0;           // rows served by the last read
    int sinLeer = 0;            // rows to go without reading ahead, after reads that served none
    int fallidas = 0;           // reads in a row that did not hold their article
};

namespace {

// Codes and keys as the server matches them in SQL, so that a row the read
// ahead finds is the row the row-by-row look-up finds, and one it misses is
// one the look-up misses.
QString CodigoNormal(const TCorrida& c, const QString& codigo) { return data::dialect::CollationKey(c.tipo, codigo); }

QString LlaveExistencia(const TCorrida& c, const QList<int>& indices, const QStringList& v)
{
    QStringList partes;
    for (int i : indices)
        partes << data::dialect::CollationKey(c.tipo, v.value(i));
    return partes.join(QLatin1Char('\x1f'));
}

// The article's stock rows as the read ahead knows them; nullptr when it
// does not (then the row is looked up on its own). A read ahead starts at
// the article, in the order of the code.
const TPrevistos::Articulo* Previsto(TCorrida& c, const TBloque& b, const QString& articulo)
{
    if (!c.previstos || c.previstos->bloque != &b) {
        c.previstos = std::make_shared<TPrevistos>();
        c.previstos->bloque = &b;
    }
    TPrevistos& p = *c.previstos;
    const QString codigo = CodigoNormal(c, articulo);
    const auto hay = p.articulos.constFind(codigo);
    if (hay != p.articulos.cend()) {
        ++p.aciertos;
        return &*hay;
    }
    // a file the read ahead does not serve (new articles, another order)
    // is looked up row by row, with a read ahead now and then
    if (p.sinLeer > 0) {
        --p.sinLeer;
        return nullptr;
    }
    p.limite = std::clamp(p.aciertos * 2, 16, 4000);
    p.aciertos = 0;
    p.articulos.clear();
    // read: the key and what can show a row unchanged, the price among them;
    // a column that cannot (TColumna::Igual::Ninguna) makes its row written
    // anyway. A date is read as its text: the driver's making of each one's
    // instant would be most of the read, and the comparison needs its parts
    QStringList llaves{QStringLiteral("e.cod_articulo")}, comparadas, textos, cifras;
    QList<int> deLlave, deComparada, deTexto, deCifra;
    for (int i = 0; i < b.columnas.size(); ++i) {
        const TColumna& col = b.columnas[i];
        if (col.llave) {
            deLlave << i;
            llaves << QStringLiteral("e.") + col.mayus;
        } else if (col.igual != TColumna::Igual::Ninguna) {
            deComparada << i;
            comparadas << (col.igual == TColumna::Igual::Fecha
                               ? TextoFechaGuardada(c.tipo, col, QStringLiteral("e.") + col.mayus)
                               : QStringLiteral("e.") + col.mayus);
            (col.igual == TColumna::Igual::Texto ? deTexto : deCifra) << i;
            (col.igual == TColumna::Igual::Texto ? textos : cifras) << comparadas.back();
        }
    }
    // the code and the key, then the article's nine columns
    QStringList cabeza = llaves;
    cabeza << QStringLiteral("m.cod_articulo") << QStringLiteral("m.cod_cate1") << QStringLiteral("m.cod_cate2")
           << QStringLiteral("m.cod_cate3") << QStringLiteral("m.cod_cate4") << QStringLiteral("m.cod_cate5")
           << QStringLiteral("m.cod_cate6") << QStringLiteral("m.cod_subcate1") << QStringLiteral("m.cod_subcate2");
    // where the database kind can, they come as one text and the compared
    // columns as two, the texts and the figures (dates as texts among them):
    // the driver's conversion of each of a row's forty columns would be most
    // of the read; each is then compared as the text the server wrote
    // (IgualAlGuardado), a figure not written exactly making its row written
    const bool empaca = data::dialect::PacksColumns(c.tipo);
    if (empaca) {
        comparadas.clear();
        if (!textos.isEmpty())
            comparadas << data::dialect::PackedColumns(c.tipo, textos);
        if (!cifras.isEmpty())
            comparadas << data::dialect::PackedFigures(c.tipo, cifras);
    }
    data::Cursor cursor(&c.con);
    if (!c.Abre(cursor, c.Prefijo() + QStringLiteral("select ") + data::dialect::Top(c.tipo, p.limite)
                            + (empaca ? data::dialect::PackedColumns(c.tipo, cabeza) : cabeza.join(QStringLiteral(", ")))
                            + (comparadas.isEmpty() ? QString() : QStringLiteral(", ") + comparadas.join(QStringLiteral(", ")))
                            + QStringLiteral(" from ") + b.tabla
                            + QStringLiteral(" e left join articulos_maestro m on m.cod_articulo = e.cod_articulo"
                                             " where e.cod_articulo >= ")
                            + data::Quote(articulo) + QStringLiteral(" order by e.cod_articulo")
                            + data::dialect::Limit(c.tipo, p.limite)))
        return nullptr;
    // the article's nine columns follow the keys, the row's compared ones follow them
    const int extra = int(llaves.size());
    const int desde = empaca ? 1 : int(cabeza.size());
    const QList<int> indicesLlave = IndicesLlave(b);
    // each key column's place in the head, in the key's order (-1: the block lacks it)
    QList<int> llaveEnCabeza;
    for (int i : indicesLlave)
        llaveEnCabeza << (deLlave.contains(i) ? 1 + int(deLlave.indexOf(i)) : -1);
    p.empaca = empaca;
    p.nTextos = empaca ? int(deTexto.size()) : 0;
    p.nCifras = empaca ? int(deCifra.size()) : 0;
    p.enTextos = QList<int>(b.columnas.size(), -1);
    p.enCifras = QList<int>(b.columnas.size(), -1);
    for (int k = 0; k < p.nTextos; ++k)
        p.enTextos[deTexto[k]] = k;
    for (int k = 0; k < p.nCifras; ++k)
        p.enCifras[deCifra[k]] = k;
    int leidas = 0;
    QString ultimo;
    QList<QStringView> vistasCabeza;
    QList<bool> nulosCabeza;
    QString cabezaEmpacada;
    // the j-th column of the code, key and article, and whether it is null
    const auto deCabeza = [&](int j) {
        return empaca ? vistasCabeza[j].toString() : cursor.Value(j).toString();
    };
    const auto nulaDeCabeza = [&](int j) { return empaca ? bool(nulosCabeza[j]) : cursor.Value(j).isNull(); };
    bool legible = true;
    while (legible && cursor.Next()) {
        ++leidas;
        TPrevistos::Fila fila;
        if (empaca) {
            cabezaEmpacada = cursor.Value(0).toString();
            if (!data::dialect::UnpackColumnViews(cabezaEmpacada, int(cabeza.size()), vistasCabeza, nulosCabeza)) {
                legible = false;
                break;
            }
            // kept packed, checked here: a text that does not part stops the read ahead
            if (p.nTextos > 0)
                fila.textos = cursor.Value(desde).toString();
            if (p.nCifras > 0)
                fila.cifras = cursor.Value(desde + (p.nTextos > 0 ? 1 : 0)).toString();
            if (!p.Lee(fila)) {
                legible = false;
                break;
            }
        } else {
            fila.guardados = QVariantList(b.columnas.size());
            for (int k = 0; k < deLlave.size(); ++k)
                fila.guardados[deLlave[k]] = nulaDeCabeza(1 + k) ? QVariant() : QVariant(deCabeza(1 + k));
            for (int k = 0; k < deComparada.size(); ++k)
                fila.guardados[deComparada[k]] = cursor.Value(desde + k);
        }
        // the key as LlaveExistencia makes a row's
        for (int k = 0; k < llaveEnCabeza.size(); ++k) {
            if (k > 0)
                fila.llave += QLatin1Char('\x1f');
            if (llaveEnCabeza[k] >= 0)
                fila.llave += empaca ? data::dialect::CollationKey(c.tipo, vistasCabeza[llaveEnCabeza[k]])
                                     : data::dialect::CollationKey(c.tipo, deCabeza(llaveEnCabeza[k]));
        }
        ultimo = CodigoNormal(c, deCabeza(0));
        const auto nuevo = p.articulos.find(ultimo);
        TPrevistos::Articulo& a = nuevo != p.articulos.end() ? *nuevo : *p.articulos.insert(ultimo, {});
        if (nuevo == p.articulos.end()) {
            a.enMaestro = !nulaDeCabeza(extra);
            for (int k = 1; k <= 6; ++k)
                a.categorias << deCabeza(extra + k).trimmed();
            a.subcate1 = deCabeza(extra + 7).trimmed();
            a.subcate2 = deCabeza(extra + 8).trimmed();
        }
        auto igual = std::find_if(a.filas.begin(), a.filas.end(), [&](const auto& f) { return f.llave == fila.llave; });
        if (igual != a.filas.end())
            *igual = std::move(fila);
        else
            a.filas.append(std::move(fila));
    }
    if (!cursor.LastError().isEmpty()) {
        c.FallaConsulta(cursor.LastError(), b.tabla);
        p.articulos.clear();
        return nullptr;
    }
    // a packed text that does not read: this block's rows are looked up
    // each on its own
    if (!legible) {
        p.articulos.clear();
        p.sinLeer = std::numeric_limits<int>::max();
        return nullptr;
    }
    // the last article may go on past the read
    if (leidas >= p.limite)
        p.articulos.remove(ultimo);
    const auto buscado = p.articulos.constFind(codigo);
    if (buscado == p.articulos.cend()) {
        // not here by this read's codes: looked up on its own; after reads
        // that hold nothing the next rows go without one
        if (++p.fallidas >= 4)
            p.sinLeer = 256;
        return nullptr;
    }
    p.fallidas = 0;
    ++p.aciertos;
    return &*buscado;
}

// Column i of a stock row read ahead as a figure (0 when null or not read),
// as the driver's value of its text reads it.
double GuardadoDouble(const TCorrida& c, const TPrevistos::Fila& fila, bool partes, int i)
{
    if (!c.previstos->empaca)
        return fila.guardados.value(i).toDouble();
    QStringView texto;
    return partes && c.previstos->Parte(i, texto) ? texto.toDouble() : 0;
}

// Whether the file's value of column i leaves the stock row read ahead as it is.
bool IgualAlPrevisto(const TCorrida& c, const TPrevistos::Fila& fila, bool partes, const TColumna& col, int i,
                     const QString& valor)
{
    if (!c.previstos->empaca)
        return IgualAlGuardado(col, valor, fila.guardados.value(i));
    QStringView texto;
    return partes && c.previstos->Parte(i, texto) && IgualAlGuardado(col, valor, texto);
}

// A written article is read again when a later row names it.
void Olvida(TCorrida& c, const QString& articulo)
{
    if (c.previstos)
        c.previstos->articulos.remove(CodigoNormal(c, articulo));
}

} // namespace

void AplicaExistencias(TCorrida& c, const TBloque& b, const TRenglon& r)
{
    const int n = b.columnas.size();
    QStringList v = r.campos;
    TClasificacion clas;
    QString sucursalRenglon;
    double precioNuevo = 0;
    for (int i = 0; i < n; ++i) {
        const QString& m = b.columnas[i].mayus;
        // the classification is read from the COD_ columns alone
        if (b.columnas[i].clasificacion != TDMCorvanta::kSinClasificacion)
            clas.AsignaCampo(b.columnas[i].clasificacion, v[i]);
        if (EsAtributo(m))
            v[i] = Atributo(v[i]);
        else if (m == QLatin1String("SUCURSAL")) {
            sucursalRenglon = v[i].trimmed();
            if (sucursalRenglon.isEmpty())
                v[i] = gSucursal;
        } else if (m == QLatin1String("PRECIO_VENTA"))
            precioNuevo = Numero(v[i]);
    }
    QStringList lit;
    const QList<int> indicesLlave = IndicesLlave(b);
    if (!Literales(c, b, r, v, lit, true) || !LlaveEnBloque(c, b, indicesLlave, lit))
        return;
    // the match condition, made when a statement needs it: most rows of a
    // daily file are stored as it brings them
    QString condicion;
    const auto donde = [&]() -> const QString& {
        if (condicion.isEmpty())
            Condicion(c, b, lit, condicion);
        return condicion;
    };

    QStringList categorias;
    QString subcate1, subcate2;
    const TPrevistos::Articulo* previsto = r.operacion == QLatin1String("B") ? nullptr : Previsto(c, b, clas.articulo);
    if (!c.error.isEmpty())
        return;
    // the stock row as read ahead; a key the read does not name is not here
    const TPrevistos::Fila* guardado = nullptr;
    // its packed texts parted (TPrevistos::Parte)
    bool partes = false;
    // the row's key as the server matches it, made once
    QString llaveFila;
    if (previsto) {
        llaveFila = LlaveExistencia(c, indicesLlave, v);
        for (const auto& fila : previsto->filas)
            if (fila.llave == llaveFila)
                guardado = &fila;
        partes = guardado && c.previstos->empaca && c.previstos->Lee(*guardado);
        if (previsto->enMaestro) {
            categorias = previsto->categorias;
            subcate1 = previsto->subcate1;
            subcate2 = previsto->subcate2;
        }
    }
    // an article with no stock row yet is looked up on its own
    const bool existe = previsto && previsto->enMaestro
                            ? true
                            : CategoriasArticulo(c, clas.articulo, categorias, &subcate1, &subcate2);
    if (!c.error.isEmpty())
        return;
    if (previsto && previsto->enMaestro)
        CategoriasDiferidas(c, clas.articulo, categorias, &subcate1, &subcate2);
    if (gHayExcepcionesArticulos) {
        const bool aplica = existe ? c.ArticuloSinExcepcion(QString(), categorias) : r.operacion == QLatin1String("B");
        if (!aplica) {
            c.Omite(existe ? kExcepcionCategoria : kSinArticuloConExcepciones);
            return;
        }
    }
    if (r.operacion == QLatin1String("B")) {
        // the stock it checks and the row it deletes as every update before it left them
        EscribeDiferidas(c);
        if (!c.error.isEmpty())
            return;
        QString sentencia = QStringLiteral("B");
        const int s = b.Indice(QStringLiteral("SUCURSAL"));
        ValidaBajaArticulo(c, clas.articulo, clas.atributo1, sentencia, s >= 0 ? v[s] : gSucursal, clas.atributo2);
        Olvida(c, clas.articulo);
        if (!sentencia.isEmpty() && c.error.isEmpty() && c.Borra(b.tabla, donde()))
            ++gRegistrosImportados;
        return;
    }
    if (!ValidaCodigoArticuloImportado(c, b, r, clas.articulo))
        return;
    bool hay = false;
    double precioAnterior = 0;
    if (previsto) {
        hay = guardado != nullptr;
        const int p = b.Indice(QStringLiteral("PRECIO_VENTA"));
        if (hay && p >= 0 && b.columnas[p].igual != TColumna::Igual::Ninguna)
            precioAnterior = GuardadoDouble(c, *guardado, partes, p);
        else if (hay) {
            // the price is not among the columns read ahead: read as before
            previsto = nullptr;
        }
    }
    if (!previsto) {
        data::Cursor buscado(&c.con);
        if (!c.Abre(buscado, c.Prefijo() + QStringLiteral("Select precio_venta from ") + b.tabla + donde()))
            return;
        hay = buscado.Next();
        precioAnterior = hay ? buscado.Value(0).toDouble() : 0;
        buscado.Close();
        guardado = nullptr;
    }
    // a row this file updated already, still to be written: as it left it
    const bool difiere = PuedeDiferir(b);
    if (difiere && llaveFila.isNull())
        llaveFila = LlaveExistencia(c, indicesLlave, v);
    const TFilaDiferida* diferida = difiere ? Diferida(c, b.mayus, llaveFila) : nullptr;
    if (diferida) {
        hay = true;
        if (const QString* precio = diferida->Crudo(QStringLiteral("PRECIO_VENTA")))
            precioAnterior = Numero(*precio);
    }
    bool escribePrecio = false;
    bool ok = false;
    bool sinCambio = false;
    // what this branch takes of each column, asked once a block for each
    // branch its rows name
    auto tomadas = c.columnasExistencia.find(sucursalRenglon);
    if (tomadas == c.columnasExistencia.end()) {
        QList<bool> t(n);
        for (int i = 0; i < n; ++i)
            t[i] = !b.columnas[i].omitida
                   && ImportaColumnaExistencia(c, b.columnas[i].mayus, true, true, sucursalRenglon, QString());
        tomadas = c.columnasExistencia.insert(sucursalRenglon, t);
    }
    const QList<bool>& importa = *tomadas;
    if (hay) {
        // what its update assigns (a text always; the others when the file
        // brings a value)
        QList<int> asignadas;
        for (int i = 0; i < n; ++i) {
            const TColumna& col = b.columnas[i];
            if (!importa[i] || col.llave || !AsignaEnActualizacion(lit[i]))
                continue;
            asignadas << i;
            escribePrecio |= col.mayus == QLatin1String("PRECIO_VENTA");
        }
        if (asignadas.isEmpty()) {
            c.Omite(QStringLiteral("ninguna de sus columnas se importa en esta sucursal (generales)"));
            return;
        }
        // the columns whose stored value the file's changes (all, when the
        // row was not read); none: stored as the file has it, nothing is written
        QList<int> escritas;
        for (int i : std::as_const(asignadas)) {
            const TColumna& col = b.columnas[i];
            const QString* dada = diferida ? diferida->Crudo(col.mayus) : nullptr;
            const bool igual = dada ? IgualAlGuardado(col, v[i], QVariant(*dada))
                                    : guardado && IgualAlPrevisto(c, *guardado, partes, col, i, v[i]);
            if (!igual)
                escritas << i;
        }
        sinCambio = escritas.isEmpty();
        if (sinCambio)
            ok = true;
        else {
            CompletaLiterales(c, b, r, v, lit);
            if (difiere) {
                // written with the block's other rows at the file's end
                QStringList llave, columnas, literales, crudos;
                for (int i : indicesLlave)
                    llave << lit[i];
                for (int i : std::as_const(escritas)) {
                    columnas << b.columnas[i].mayus;
                    literales << lit[i];
                    crudos << v[i];
                }
                Difiere(c, b, llaveFila, llave, columnas, literales, crudos);
                ok = c.error.isEmpty();
            } else {
                QStringList asignaciones;
                for (int i : std::as_const(asignadas))
                    asignaciones << b.columnas[i].nombre + QStringLiteral(" = ") + lit[i];
                Olvida(c, clas.articulo);
                ok = c.Actualiza(b.tabla, asignaciones, donde());
            }
        }
    } else {
        // a branch does not create stock rows of a third branch
        if (const QString ajena = c.SucursalAjena(sucursalRenglon); !ajena.isEmpty()) {
            c.Omite(QStringLiteral("existencias nuevas ") + ajena);
            return;
        }
        if (!PuertaExistenciaNueva(c, b, r, clas.articulo, sucursalRenglon, QString()))
            return;
        CompletaLiterales(c, b, r, v, lit);
        QStringList columnas, valores;
        for (int i = 0; i < n; ++i) {
            const TColumna& col = b.columnas[i];
            if (!importa[i])
                continue;
            columnas << col.mayus;
            valores << lit[i];
            escribePrecio |= col.mayus == QLatin1String("PRECIO_VENTA");
        }
        Olvida(c, clas.articulo);
        ok = c.Inserta(b.tabla, columnas, {valores});
    }
    if (!ok)
        return;
    ++(sinCambio ? c.sinCambio : gRegistrosImportados);
    CreaCategoriasFaltantes(c, subcate1, clas.atributo1, QString(), QString());
    CreaCategoriasFaltantes(c, subcate2, clas.atributo2, QString(), QString());
    // the journal tells only a price that was written
    if (escribePrecio && precioNuevo != precioAnterior)
        RegistraCambioPreciosDetalle(c, clas.articulo, clas.atributo1, clas.atributo2, precioNuevo, precioAnterior);
}

void AplicaRegistroSimple(TCorrida& c, const TBloque& b, const TRenglon& r)
{
    QStringList lit;
    QString condicion;
    if (!Literales(c, b, r, r.campos, lit) || !Condicion(c, b, lit, condicion))
        return;
    if (r.operacion == QLatin1String("B")) {
        if (c.Borra(b.tabla, condicion))
            ++gRegistrosImportados;
        return;
    }
    data::Cursor buscado(&c.con);
    if (!c.Abre(buscado, QStringLiteral("Select ") + b.llaves.first() + QStringLiteral(" from ") + b.tabla + condicion))
        return;
    const bool hay = buscado.Next();
    buscado.Close();
    QStringList columnas, valores, asignaciones;
    for (int i = 0; i < b.columnas.size(); ++i) {
        const TColumna& col = b.columnas[i];
        if (col.identidad)
            continue;
        columnas << col.mayus;
        valores << (col.mayus == QLatin1String("ESTATUS") ? data::Quote("P") : lit[i]);
        if (!col.llave && AsignaEnActualizacion(lit[i]))
            asignaciones << col.nombre + QStringLiteral(" = ") + lit[i];
    }
    if (hay ? c.Actualiza(b.tabla, asignaciones, condicion) : c.Inserta(b.tabla, columnas, {valores}))
        ++gRegistrosImportados;
}

namespace {

// The receiving transfer type of an order that comes from another branch.
bool TipoMovimientoTraspaso(TCorrida& c, const QString& codigo, const QString& origen, const QString& destino,
                            QString& tipo)
{
    QString operacion, descripcion, movim;
    if (!LeeTipoMovimiento(false, codigo, operacion, descripcion, movim)) {
        c.error = QStringLiteral("Movimiento ") + codigo + QStringLiteral(" no existente en tabla de tipos de movimiento");
        return false;
    }
    const bool salida = movim.trimmed() != QLatin1String("E");
    const QString sucursal = salida ? origen : destino;
    data::Cursor s(&c.con);
    if (!c.Abre(s, QStringLiteral("select op_entrada_traspaso, op_salida_traspaso, anexar_sucursal_a_traspasos from sucursales where id_sucursal=")
                       + data::Quote(sucursal)))
        return false;
    if (!s.Next()) {
        c.error = QStringLiteral("Sucursal ") + sucursal + QStringLiteral(" no existente");
        return false;
    }
    tipo = s.Value(salida ? 0 : 1).toString().trimmed();
    if (tipo.isEmpty()) {
        c.error = (salida ? QStringLiteral("Traspaso de entrada no definido para sucursal ")
                          : QStringLiteral("Traspaso de salida no definido para sucursal "))
                  + sucursal;
        return false;
    }
    if (s.Value(2).toString().trimmed() == QLatin1String("S"))
        tipo += sucursal.left(qMax(0, 4 - static_cast<int>(tipo.size())));
    if (!LeeTipoMovimiento(false, tipo, operacion, descripcion, movim)) {
        c.error = tipo + QStringLiteral(" no definido en tabla de tipos de movimiento");
        return false;
    }
    return true;
}

QString CostoSugeridoPedido(TCorrida& c, const QString& articulo, const QString& a1, const QString& a2,
                            const QString& sucursal, const QString& precio)
{
    const QString sugiere = c.General(QStringLiteral("sugiere_costo_pedido")).trimmed();
    const QString columna = sugiere == QLatin1String("P")   ? QStringLiteral("costo_promedio")
                            : sugiere == QLatin1String("A") ? QStringLiteral("costo_reposicion")
                            : sugiere == QLatin1String("U") ? QStringLiteral("costo_ultima_entrada")
                                                            : QString();
    if (columna.isEmpty())
        return precio;
    data::Cursor e(&c.con);
    if (!c.Abre(e, QStringLiteral("select ") + columna + QStringLiteral(" from articulos_existencias where cod_articulo=")
                       + data::Quote(articulo) + QStringLiteral(" and cod_atributo1=") + data::Quote(a1)
                       + QStringLiteral(" and cod_atributo2=") + data::Quote(a2) + QStringLiteral(" and sucursal=")
                       + data::Quote(sucursal))
        || !e.Next())
        return precio;
    return data::Quote(e.Value(0).toDouble());
}

} // namespace

void AplicaPedido(TCorrida& c, const TBloque& b, const TRenglon& r)
{
    const QString& t = b.mayus;
    const bool maestro = t == QLatin1String("PEDIDOS_MAESTRO");
    QString idPedido = r.Campo(b, QStringLiteral("ID_PEDIDO")).trimmed();
    const QString sucursalRenglon = r.Campo(b, QStringLiteral("SUCURSAL")).trimmed();
    const QString origen = r.Campo(b, QStringLiteral("SUCURSAL_ORIGEN")).trimmed();
    const QString destino = r.Campo(b, QStringLiteral("SUCURSAL_DESTINO")).trimmed();
    bool esNumero = false;
    int candidato = r.Campo(b, QStringLiteral("ID_PEDIDO_ORIGEN")).trimmed().toInt(&esNumero);
    if (!esNumero)
        candidato = 0;
    QString sucursalCandidata = r.Campo(b, QStringLiteral("ID_SUCURSAL_ORIGEN")).trimmed();
    if (maestro && origen != gSucursal && destino != gSucursal)
        return;   // neither leaves nor reaches this branch
    bool idNumero = false;
    const qint64 numeroRenglon = idPedido.toLongLong(&idNumero);
    if (!idNumero) {
        c.error = QStringLiteral("Número de pedido no válido \"") + idPedido + QStringLiteral("\" en tabla ") + b.tabla
                  + QStringLiteral(", línea ") + QString::number(r.linea);
        return;
    }
    const bool propia = sucursalRenglon == gSucursal;
    if (propia) {
        candidato = static_cast<int>(numeroRenglon);
        sucursalCandidata = gSucursal;
    }
    const QString busca = candidato != 0 && !sucursalCandidata.isEmpty()
                              ? QStringLiteral(" where id_pedido=") + data::Quote(qint64(candidato))
                                    + QStringLiteral(" and sucursal=") + data::Quote(sucursalCandidata)
                              : QStringLiteral(" where id_pedido_origen=") + data::Quote(numeroRenglon)
                                    + QStringLiteral(" and id_sucursal_origen=") + data::Quote(sucursalRenglon);
    // A header is looked up under the numbering lock and by a locked read:
    // a till importing the same file at once waits here and then finds the
    // order the first one wrote, instead of numbering a second copy.
    if (maestro) {
        QString error;
        if (!movimientos::BloqueaNumeracion(c.con, gTiempoEsperaComando, error)) {
            c.error = error;
            return;
        }
    }
    const QString leidas = QStringLiteral("id_pedido, sucursal, estatus");
    data::Cursor local(&c.con);
    if (!c.Abre(local, maestro ? data::dialect::LockedSelect(c.tipo, leidas, QStringLiteral("pedidos_maestro"), busca,
                                                             data::dialect::LockHint::RangeRow)
                               : QStringLiteral("select ") + leidas + QStringLiteral(" from pedidos_maestro") + busca))
        return;
    int numeroLocal = 0;
    QString sucursalLocal;
    if (local.Next()) {
        numeroLocal = local.Value(0).toInt();
        sucursalLocal = local.Value(1).toString().trimmed();
        if (local.Value(2).toString().trimmed() == QLatin1String("C"))
            return;   // a closed order stays as it is
        local.Close();
        const QString llave = QStringLiteral(" where id_pedido=") + data::Quote(qint64(numeroLocal))
                              + QStringLiteral(" and sucursal=") + data::Quote(sucursalLocal);
        const QString pedido = QString::number(numeroLocal) + QLatin1Char('|') + sucursalLocal;
        if (maestro) {
            // sent again: the header is written anew; its lines are replaced
            // only by lines the file brings (a file cut after its header
            // block leaves them as they are)
            if (!c.Borra(QStringLiteral("pedidos_maestro"), llave))
                return;
            c.pedidosRenovados.insert(pedido);
        } else if (c.pedidosRenovados.remove(pedido)) {
            for (const char* tabla : {"pedidos_detalle", "pedidos_atributos"})
                if (!c.Borra(QLatin1String(tabla), llave))
                    return;
        }
    } else {
        local.Close();
        if (!maestro)
            return;   // its order is not here
        if (!SiguienteNumeroPedido(c, gSucursal, numeroLocal))
            return;
        sucursalLocal = gSucursal;
    }
    const bool otra = !sucursalRenglon.isEmpty() && !propia;
    QString traspaso;
    if (maestro && otra
        && !TipoMovimientoTraspaso(c, r.Campo(b, QStringLiteral("COD_MOVIMIENTO")).trimmed(), origen, destino, traspaso))
        return;
    QStringList lit;
    QStringList v = r.campos;
    for (int i = 0; i < b.columnas.size(); ++i) {
        const QString& m = b.columnas[i].mayus;
        if (m == QLatin1String("ID_PEDIDO"))
            v[i] = QString::number(numeroLocal);
        else if (m == QLatin1String("CAJA_PEDIDO"))
            v[i] = QString::number(qAbs(v[i].trimmed().toLongLong()));
        else if (m == QLatin1String("SUCURSAL"))
            v[i] = maestro ? gSucursal : sucursalLocal;
        else if (maestro && otra) {
            if (m == QLatin1String("ID_PEDIDO_ORIGEN"))
                v[i] = QString::number(numeroRenglon);
            else if (m == QLatin1String("ID_SUCURSAL_ORIGEN"))
                v[i] = sucursalRenglon;
            else if (m == QLatin1String("COD_MOVIMIENTO"))
                v[i] = traspaso;
            else if (m == QLatin1String("ESTATUS"))
                v[i] = QStringLiteral("A");
        }
    }
    if (!Literales(c, b, r, v, lit))
        return;
    if (t == QLatin1String("PEDIDOS_DETALLE") && otra && c.EsMatriz()) {
        const int p = b.Indice(QStringLiteral("PRECIO"));
        if (p >= 0)
            lit[p] = CostoSugeridoPedido(c, r.Campo(b, QStringLiteral("CODIGO_ARTICULO")),
                                         Atributo(r.Campo(b, QStringLiteral("COD_ATRIBUTO1"))),
                                         Atributo(r.Campo(b, QStringLiteral("COD_ATRIBUTO2"))), sucursalLocal, lit[p]);
    }
    QStringList columnas, valores;
    for (int i = 0; i < b.columnas.size(); ++i) {
        if (b.columnas[i].identidad)
            continue;
        columnas << b.columnas[i].mayus;
        valores << lit[i];
    }
    if (c.error.isEmpty() && c.Inserta(b.tabla, columnas, {valores}))
        ++gRegistrosImportados;
}

void AplicaArticuloCombinado(TCorrida& c, const TBloque& hoja, const TRenglon& r)
{
    TClasificacion clas;
    QString sucursalRenglon;
    for (int i = 0; i < hoja.columnas.size(); ++i) {
        clas.Asigna(QStringLiteral("ARTICULOS_MAESTRO"), hoja.columnas[i].mayus, r.campos.value(i));
        if (hoja.columnas[i].mayus == QLatin1String("SUCURSAL"))
            sucursalRenglon = r.campos.value(i).trimmed();
    }
    // whose stock row it is, by the one rule of every reader: the head
    // office keeps a branch's row as that branch's; a branch takes its own
    // and its head office's as its own, and nothing of another branch
    if (const QString ajena = c.SucursalAjena(sucursalRenglon); !ajena.isEmpty()) {
        c.Omite(QStringLiteral("filas ") + ajena);
        return;
    }
    const QString sucursal = c.EsMatriz() && !sucursalRenglon.isEmpty() ? sucursalRenglon : gSucursal;
    if (gHayExcepcionesArticulos && !c.ArticuloSinExcepcion(sucursalRenglon, clas.Categorias())) {
        c.Memo(QStringLiteral(" Where COD_ARTICULO = ") + data::Quote(clas.articulo));
        return;
    }
    const bool baja = r.operacion == QLatin1String("B");
    if (!baja && !ValidaCodigoArticuloImportado(c, hoja, r, clas.articulo))
        return;
    // the row's part of each table, with that table's columns and kinds: each
    // passes the door with its own table's rules before either is written
    const QString tablas[2] = {QStringLiteral("ARTICULOS_MAESTRO"), QStringLiteral("ARTICULOS_EXISTENCIAS")};
    TBloque partes[2];
    TRenglon renglones[2];
    for (int t = 0; t < 2; ++t) {
        TBloque tabla;
        if (!c.Describe(tablas[t], tabla))
            return;
        TBloque& parte = partes[t];
        parte = tabla;
        parte.columnas.clear();
        renglones[t].operacion = r.operacion;
        renglones[t].linea = r.linea;
        for (int i = 0; i < hoja.columnas.size(); ++i) {
            const int k = tabla.Indice(hoja.columnas[i].mayus);
            if (k < 0 || tabla.columnas[k].omitida)
                continue;
            const QString& m = tabla.columnas[k].mayus;
            parte.columnas << tabla.columnas[k];
            QString valor = r.campos.value(i);
            if (EsAtributo(m))
                valor = Atributo(valor);
            else if (m == QLatin1String("SUCURSAL"))
                valor = sucursal;
            renglones[t].campos << valor;
        }
        // the stock row is found and written under its branch: a sheet
        // without the column would create it under no branch, where the
        // next import of the same sheet does not find it
        const int s = tabla.Indice(QStringLiteral("SUCURSAL"));
        if (t == 1 && s >= 0 && parte.Indice(QStringLiteral("SUCURSAL")) < 0) {
            parte.columnas << tabla.columnas[s];
            renglones[t].campos << sucursal;
        }
        if (!PuertaRenglon(c, parte, renglones[t]))
            return;
    }
    for (int t = 0; t < 2; ++t) {
        const bool existencias = t == 1;
        const TBloque& b = partes[t];
        // the sheet's columns that this branch takes from the file
        TBloque parte = b;
        parte.columnas.clear();
        QStringList v;
        for (int i = 0; i < b.columnas.size(); ++i) {
            if (existencias && !ImportaColumnaExistencia(c, b.columnas[i].mayus, true, true, sucursalRenglon, sucursalRenglon))
                continue;
            parte.columnas << b.columnas[i];
            v << renglones[t].campos[i];
        }
        QStringList lit;
        if (!Literales(c, parte, r, v, lit))
            return;
        QStringList terminos{QStringLiteral("COD_ARTICULO = ") + data::Quote(clas.articulo)};
        if (existencias)
            terminos << QStringLiteral("COD_ATRIBUTO1 = ") + data::Quote(clas.atributo1)
                     << QStringLiteral("COD_ATRIBUTO2 = ") + data::Quote(clas.atributo2)
                     << QStringLiteral("SUCURSAL = ") + data::Quote(sucursal);
        const QString condicion = QStringLiteral(" Where ") + terminos.join(QStringLiteral(" and "));
        bool ok = false;
        if (baja) {
            QString sentencia = QStringLiteral("B");
            ValidaBajaArticulo(c, clas.articulo, clas.atributo1, sentencia, existencias ? sucursal : QString(),
                               clas.atributo2);
            if (!c.error.isEmpty())
                return;
            ok = !sentencia.isEmpty() && c.Borra(b.tabla, condicion);
        } else {
            data::Cursor buscado(&c.con);
            if (!c.Abre(buscado, QStringLiteral("Select COD_ARTICULO from ") + b.tabla + condicion))
                return;
            const bool hay = buscado.Next();
            buscado.Close();
            // the stock part's new row passes the door as the stock sheet's
            // does (what pass 1 wrote goes with the refused file)
            if (existencias && !hay
                && !PuertaExistenciaNueva(c, b, renglones[t], clas.articulo, sucursalRenglon, sucursalRenglon))
                return;
            QStringList nombres, asignaciones;
            for (int i = 0; i < parte.columnas.size(); ++i) {
                nombres << parte.columnas[i].mayus;
                if (AsignaEnActualizacion(lit[i]))
                    asignaciones << parte.columnas[i].nombre + QStringLiteral(" = ") + lit[i];
            }
            ok = hay ? c.Actualiza(b.tabla, asignaciones, condicion) : c.Inserta(b.tabla, nombres, {lit});
        }
        if (ok)
            ++gRegistrosImportados;
        if (!c.error.isEmpty())
            return;
        if (!existencias && !baja) {
            for (int d = 0; d < 6; ++d)
                CreaCategoriasFaltantes(c, QString::number(d + 1), clas.categorias[d], d == 0 ? clas.iva : QString(),
                                        d == 0 ? clas.ieps : QString());
            CreaCategoriasFaltantes(c, clas.definicion1, clas.atributo1, QString(), QString());
            CreaCategoriasFaltantes(c, clas.definicion2, clas.atributo2, QString(), QString());
        }
        if (existencias && !baja && !clas.atributo1.isEmpty()) {
            const QVariant plano = c.Valor(QStringLiteral("select cod_articulo from articulos_existencias where cod_articulo=")
                                           + data::Quote(clas.articulo) + QStringLiteral(" and cod_atributo1=''")
                                           + QStringLiteral(" and cod_atributo2='' and sucursal=") + data::Quote(sucursal));
            if (!c.error.isEmpty())
                return;
            if (!plano.isValid()
                && c.Inserta(b.tabla, {QStringLiteral("COD_ARTICULO"), QStringLiteral("COD_ATRIBUTO1"),
                                       QStringLiteral("COD_ATRIBUTO2"), QStringLiteral("SUCURSAL")},
                             {{data::Quote(clas.articulo), data::Quote(QString()), data::Quote(QString()),
                               data::Quote(sucursal)}}))
                ++gRegistrosImportados;
        }
    }
}

} // namespace importa
