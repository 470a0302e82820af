// The generic applier: a row is matched by its table's unique key and
// deleted, updated or inserted, with the rules of single tables.
#include <QHash>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsValida.h"
#include "exchange/CvnClavesIntercambio.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportaInterno.h"
#include "platform/data/Dialect.h"
#include "platform/data/Format.h"
#include "platform/data/Sql.h"

namespace importa {

namespace {

bool EmpiezaCon(const QString& t, const char* prefijo) { return t.startsWith(QLatin1String(prefijo)); }

// Tables whose branch columns are taken as the file has them.
bool ExentaSucursal(const QString& t)
{
    static const QStringList exentas{
        QStringLiteral("CLIENTES"), QStringLiteral("PLAN_COMPRAS"), QStringLiteral("CUENTAS_CONTABLES"),
        QStringLiteral("CUENTAS_CONTABLES_MOVIMIENTOS"), QStringLiteral("PAGOS_RESTRINGIDOS_CLIENTES"),
        QStringLiteral("ARTICULOS_PRECIOS_VARIABLES"), QStringLiteral("PROMOCIONES_FIN_VENTA"),
        QStringLiteral("CLIENTES_MONEDERO"), QStringLiteral("PROMOCIONES_EXCEPCIONES"),
        QStringLiteral("CONCENTRADOR_ESTATUS"), QStringLiteral("CLIENTES_COBRAR_MAESTRO"),
        QStringLiteral("CLIENTES_COBRAR_DETALLE")};
    return exentas.contains(t) || t.contains(QLatin1String("CONTEOS_")) || t.contains(QLatin1String("MOVIMIENTOS_"));
}

bool EsSucursal(const QString& columna)
{
    return columna == QLatin1String("SUCURSAL") || columna == QLatin1String("SUC_CLIENTE");
}

// The generales switch that keeps a branch's own value of a column.
bool ColumnaImportable(const TCorrida& c, const QString& tabla, const QString& columna)
{
    struct Regla {
        const char* tabla;
        const char* columna;
        const char* interruptor;
    };
    static const Regla reglas[] = {
        {"IMPUESTOS", "CUENTA_CONTABLE", "importa_cuentas_impuestos"},
        {"CATEGORIAS_MAESTRO", "CUENTA_POLIZA_VENTAS", "importa_cuentas_categorias"},
        {"CATEGORIAS_MAESTRO", "CUENTA_INGRESOS", "importa_cuentas_categorias"},
        {"CATEGORIAS_MAESTRO", "CUENTA_COMPRAS", "importa_cuentas_categorias"},
        {"PROVEDORES_MAESTRO", "CUENTA_POLIZA", "importa_cuentas_proveedores"},
        {"PAGOS", "CUENTA_POLIZA", "importa_cuentas_pagos"},
        {"CLIENTES", "CUENTA_CONTABLE", "importa_cuentas_clientes"},
        {"MOVIMIENTOS_TIPOS", "CUENTA_POLIZA", "importa_cuentas_movimientos"},
        {"FUN_USUARIOS", "CLAVE_SECRETA", "importa_password_usuarios"},
        {"FUN_USUARIOS", "CUENTA_FALTANTE", "importa_cuentas_usuarios"},
        {"FUN_USUARIOS", "CUENTA_SOBRANTE", "importa_cuentas_usuarios"},
    };
    for (const Regla& r : reglas)
        if (tabla == QLatin1String(r.tabla) && columna == QLatin1String(r.columna))
            return c.General(QLatin1String(r.interruptor)).trimmed().toUpper() != QLatin1String("N");
    return true;
}

// A column the applier writes: never identity, ACCION_CM, fingerprints nor
// the passwords of exchanged settings.
bool Escrita(const TBloque& b, const TColumna& col)
{
    return !col.omitida && !intercambio::EsColumnaClave(b.mayus, col.mayus);
}

// Tables whose rows never change once written: a row already here is left
// as it is. The points of a movement are fixed, and the local state of a
// points row says whether they were added to the customer already.
bool SoloAltas(const QString& t) { return t == QLatin1String("CLIENTES_PUNTOS"); }

// Tables whose rows may wait for one key look-up and one multi-row insert:
// no rule of theirs needs the row written before the next one is read.
bool Agrupable(const TBloque& b)
{
    const QString& t = b.mayus;
    if (t == QLatin1String("CLIENTES") || EmpiezaCon(t, "PROMOCIONES") || t == QLatin1String("GENERALES")
        || t == QLatin1String("CONCENTRADOR_PROCESOS") || t == QLatin1String("CAMBIOS_COSTOS_MAESTRO")
        || t.contains(QLatin1String("CLIENTES_COBRAR_")) || EmpiezaCon(t, "CATEGORIAS_"))
        return false;
    for (const TColumna& col : b.columnas)
        if (col.llave && col.tipo != data::ColumnKind::Text && col.tipo != data::ColumnKind::Integer
            && col.tipo != data::ColumnKind::SmallInt)
            return false;
    return true;
}

QString LlaveNormal(data::ColumnKind tipo, const QString& valor)
{
    if (tipo == data::ColumnKind::Text)
        return valor.trimmed().toUpper();
    return QString::number(valor.trimmed().toLongLong());
}

// A row waiting in its block's batch.
struct TPendiente {
    QString llave;                  // normalised key values
    QString condicion;
    QStringList valores;            // the insert, in the batch's columns
    QString valorLlave;             // the literal of a one-column key
};

} // namespace

struct TLote {
    const TBloque* bloque = nullptr;
    QString tabla;
    QStringList columnas;           // what every row of it writes
    QList<bool> planos;             // columns held as plain texts
    QList<TPendiente> renglones;
    QSet<QString> llaves;
};

namespace {

constexpr int kTamanoLote = 2000;

// Writes a row on its own: look-up, then update or insert.
void Escribe(TCorrida& c, const TBloque& b, const QString& condicion, const QStringList& asignaciones,
             const QStringList& columnas, const QStringList& valores)
{
    data::Cursor existe(&c.con);
    if (!c.Abre(existe, c.Prefijo() + QStringLiteral("Select ") + b.llaves.first() + QStringLiteral(" from ")
                            + b.tabla + condicion))
        return;
    const bool hay = existe.Next();
    existe.Close();
    if (hay && SoloAltas(b.mayus))
        return;
    if (hay ? c.Actualiza(b.tabla, asignaciones, condicion) : c.Inserta(b.tabla, columnas, {valores}))
        ++gRegistrosImportados;
}

// The update of a batched row: its columns but those a switch keeps.
QStringList Asignaciones(const TCorrida& c, const TBloque& b, const QStringList& columnas,
                         const QStringList& literales)
{
    QStringList asignaciones;
    for (int i = 0; i < columnas.size(); ++i)
        if (ColumnaImportable(c, b.mayus, columnas[i]))
            asignaciones << columnas[i] + QStringLiteral(" = ") + literales[i];
    return asignaciones;
}

// A text column of a batch row is kept as the file has it: quoted only when
// a statement needs it.
bool Plano(const TColumna& col)
{
    return !col.llave && (col.tipo == data::ColumnKind::Text || col.tipo == data::ColumnKind::Other);
}

void VaciaLote(TCorrida& c)
{
    if (!c.lote || c.lote->renglones.isEmpty())
        return;
    const TLote lote = std::move(*c.lote);
    c.lote.reset();
    if (!c.error.isEmpty())
        return;
    const TBloque& b = *lote.bloque;
    // one look-up of every key of the batch
    QList<int> indices;
    for (const QString& k : b.llaves)
        indices << b.Indice(k);
    // a key of one column is looked up as one list
    QStringList condiciones;
    if (indices.size() == 1) {
        QStringList valores;
        for (const TPendiente& p : lote.renglones)
            valores << p.valorLlave;
        condiciones << b.llaves.first() + QStringLiteral(" in (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else
        for (const TPendiente& p : lote.renglones)
            condiciones << QStringLiteral("(") + p.condicion.mid(QStringLiteral(" Where ").size()) + QStringLiteral(")");
    QSet<QString> hallados;
    data::Cursor cursor(&c.con);
    if (!c.Abre(cursor, c.Prefijo() + QStringLiteral("Select ") + b.llaves.join(QStringLiteral(", "))
                            + QStringLiteral(" from ") + b.tabla + QStringLiteral(" Where ")
                            + condiciones.join(QStringLiteral(" or "))))
        return;
    while (cursor.Next()) {
        QStringList partes;
        for (int i = 0; i < indices.size(); ++i)
            partes << LlaveNormal(b.columnas[indices[i]].tipo, cursor.Value(i).toString());
        hallados.insert(partes.join(QLatin1Char('\x1f')));
    }
    cursor.Close();
    QList<const TPendiente*> nuevos;
    QList<QStringList> filas;
    for (const TPendiente& p : lote.renglones) {
        if (hallados.contains(p.llave)) {
            if (!SoloAltas(b.mayus)
                && c.Actualiza(b.tabla, Asignaciones(c, b, lote.columnas, Literales(p.valores, lote.planos)),
                            p.condicion))
                ++gRegistrosImportados;
        } else {
            nuevos << &p;
            filas << p.valores;
        }
    }
    if (filas.isEmpty())
        return;
    if (filas.size() > 1 && c.InsertaLote(b.tabla, lote.columnas, filas, lote.planos)) {
        gRegistrosImportados += filas.size();
        return;
    }
    if (!c.error.isEmpty())
        return;
    // refused as a whole (or one row): each row on its own, so the memo
    // names exactly the rows refused
    for (const TPendiente* p : nuevos) {
        const QStringList literales = Literales(p->valores, lote.planos);
        Escribe(c, b, p->condicion, Asignaciones(c, b, lote.columnas, literales), lote.columnas, literales);
    }
}

} // namespace

void TerminaBloque(TCorrida& c, const TBloque&) { VaciaLote(c); }

void AplicaRegistro(TCorrida& c, const TBloque& b, const TRenglon& r)
{
    const QString& t = b.mayus;
    if (t == QLatin1String("PROMOCIONES_OTORGADAS"))
        return;   // granted counters stay local
    const bool articulos = EmpiezaCon(t, "ARTICULOS_");
    const bool clientes = t == QLatin1String("CLIENTES");
    const bool exenta = ExentaSucursal(t);
    const int n = b.columnas.size();

    // the row's key branch: the file's value of a branch key column
    QString sucursalLlave;
    for (int i = 0; i < n; ++i)
        if (b.columnas[i].llave && EsSucursal(b.columnas[i].mayus) && sucursalLlave.isEmpty())
            sucursalLlave = r.campos.value(i).trimmed();

    // values after the branch rule and the table rules
    QStringList v = r.campos;
    while (v.size() < n)
        v << QString();
    TClasificacion clas;
    QString alterno, clienteSucursal;
    bool conAlterno = false;
    const bool costosLocales = t.startsWith(QLatin1String("CAMBIOS_COSTOS_")) && !c.Matriz().isEmpty()
                               && sucursalLlave == gSucursal;
    const bool concentrador = t == QLatin1String("CONCENTRADOR_PROCESOS");
    const bool generales = t == QLatin1String("GENERALES");
    const bool maestro = t == QLatin1String("ARTICULOS_MAESTRO");
    const bool costos = t.startsWith(QLatin1String("CAMBIOS_COSTOS_")) && !costosLocales;
    const bool perfil034 = clientes && DMComun && DMComun->EsPerfil034();
    for (int i = 0; i < n; ++i) {
        const QString& m = b.columnas[i].mayus;
        if (articulos && m.startsWith(QLatin1String("COD_")))
            clas.Asigna(t, m, v[i]);
        if (!exenta && EsSucursal(m))
            v[i] = c.EsMatriz() && !sucursalLlave.isEmpty() ? sucursalLlave : gSucursal;
        if (concentrador && m == QLatin1String("PROCESO"))
            v[i] = v[i] == QLatin1String("E") ? QStringLiteral("R") : QStringLiteral("E");
        if (generales && m == QLatin1String("IMPORTA_SEPARADOR") && v[i] == QLatin1String("TAB"))
            v[i] = QStringLiteral("\t");
        if (maestro) {
            if (m == QLatin1String("COD_ARTICULO"))
                v[i] = v[i].left(20).trimmed();
            else if (m == QLatin1String("DESCRIPCION_CORTA"))
                v[i] = v[i].left(30).trimmed();
            else if (m == QLatin1String("DESCRIPCION_LARGA"))
                v[i] = v[i].left(60).trimmed();
        }
        if (costos) {
            if ((m == QLatin1String("ESTATUS_COSTOS") || m == QLatin1String("ESTATUS_PRECIOS")) && v[i] == QLatin1String("A"))
                v[i] = QStringLiteral("S");
            if (m == QLatin1String("SUCURSAL"))
                v[i] = gSucursal;
        }
        if (clientes) {
            if (m == QLatin1String("CODIGO_ALTERNO") && perfil034) {
                alterno = v[i];
                conAlterno = true;
            }
            if (m == QLatin1String("SUCURSAL")) {
                if (v[i].trimmed().isEmpty())
                    v[i] = gSucursal;
                clienteSucursal = gClientesCentralizados ? gSucursalClientes : v[i].trimmed();
            }
        }
    }
    if (clientes && clienteSucursal.isEmpty())
        clienteSucursal = gClientesCentralizados ? gSucursalClientes : gSucursal;
    const bool porAlterno = conAlterno && !alterno.trimmed().isEmpty();

    // codes that stop the file
    if (articulos && r.operacion != QLatin1String("B") && !ValidaCodigoArticuloImportado(c, clas.articulo))
        return;
    if (r.operacion != QLatin1String("B")) {
        QString mensaje;
        const int def = t == QLatin1String("CATEGORIAS_DEFINICION") ? b.Indice(QStringLiteral("COD_DEFINICION")) : -1;
        if (def >= 0 && !ValidaCodigoDefinicionCategoria(v[def], mensaje)) {
            c.error = mensaje;
            return;
        }
        const int cat = t == QLatin1String("CATEGORIAS_MAESTRO") ? b.Indice(QStringLiteral("COD_CATEGORIA")) : -1;
        if (cat >= 0 && !ValidaCodigoCategoria(v[cat], mensaje)) {
            c.error = mensaje;
            return;
        }
    }

    // literals by column type (a batched row keeps its texts plain)
    const bool agrupa = Agrupable(b) && !porAlterno;
    QStringList lit(n);
    for (int i = 0; i < n; ++i) {
        if (!Escrita(b, b.columnas[i]) && !b.columnas[i].llave)
            continue;
        if (agrupa && Plano(b.columnas[i]))
            continue;
        if (porAlterno && b.columnas[i].mayus == QLatin1String("NUMERO_CLIENTE") && v[i].isEmpty()) {
            lit[i] = QStringLiteral("DEFAULT");
            continue;
        }
        if (!LiteralDe(c, b, r, i, v[i], lit[i]))
            return;
    }

    // match condition over the key; the receivables' status is not part of
    // the look-up nor of the update
    const bool cobrar = t.contains(QLatin1String("CLIENTES_COBRAR_"));
    QStringList terminos, terminosBusca;
    for (const QString& k : b.llaves) {
        const int i = b.Indice(k);
        if (i < 0) {
            c.error = QStringLiteral("Error en la lectura de la tabla: ") + b.tabla;
            return;
        }
        const QString termino = Termino(b.columnas[i], lit[i]);
        terminos << termino;
        if (!(cobrar && k == QLatin1String("ESTATUS")))
            terminosBusca << termino;
    }
    QString condicion = QStringLiteral(" Where ") + terminos.join(QStringLiteral(" and "));
    QString condicionBusca = terminosBusca.isEmpty() ? condicion
                                                     : QStringLiteral(" Where ") + terminosBusca.join(QStringLiteral(" and "));

    // rows this installation does not take
    if (gHayExcepcionesArticulos && articulos) {
        if (t == QLatin1String("ARTICULOS_MAESTRO")) {
            if (!c.ArticuloSinExcepcion(QString(), clas.Categorias()))
                return;
        } else {
            QStringList categorias;
            if (CategoriasArticulo(c, clas.articulo, categorias)) {
                if (!c.ArticuloSinExcepcion(QString(), categorias))
                    return;
            } else if (r.operacion != QLatin1String("B"))
                return;
        }
        if (!c.error.isEmpty())
            return;
    }
    if (porAlterno) {
        condicion = QStringLiteral(" WHERE codigo_alterno=") + data::Quote(alterno);
        condicionBusca = condicion;
    }

    if (r.operacion == QLatin1String("B")) {
        VaciaLote(c);
        QString sentencia = QStringLiteral("B");
        if (articulos) {
            QString sucursal = gSucursal;
            const int s = b.Indice(QStringLiteral("SUCURSAL"));
            if (s >= 0 && b.columnas[s].llave && !exenta)
                sucursal = v[s];
            ValidaBajaArticulo(c, clas.articulo, clas.atributo1, sentencia, sucursal, clas.atributo2);
            if (sentencia.isEmpty() || !c.error.isEmpty())
                return;
        }
        TPromocionPendiente promocion;
        const bool promociones = t == QLatin1String("PROMOCIONES");
        if (promociones) {
            promocion.accion = QStringLiteral("Cancelar");
            promocion.codigo = r.Campo(b, QStringLiteral("COD_PROMOCION"));
            data::Cursor p(&c.con);
            if (!c.Abre(p, QStringLiteral("select cod_artic, cod_prove, cod_cate1, cod_cate2, cod_cate3, cod_cate4, cod_cate5, cod_cate6 from promociones")
                               + condicion))
                return;
            if (p.Next())
                for (int i = 0; i < 8; ++i)
                    promocion.valores << p.Value(i).toString();
        }
        if (c.Borra(b.tabla, condicion)) {
            ++gRegistrosImportados;
            if (promociones && !promocion.valores.isEmpty())
                c.promociones << promocion;
        }
        return;
    }

    // the statement's columns: never identity, ACCION_CM nor fingerprints
    QStringList columnas, valores, asignaciones;
    const int iNumero = clientes ? b.Indice(QStringLiteral("NUMERO_CLIENTE")) : -1;
    const int iSucursal = clientes ? b.Indice(QStringLiteral("SUCURSAL")) : -1;
    columnas.reserve(n);
    valores.reserve(n);
    for (int i = 0; i < n; ++i) {
        const TColumna& col = b.columnas[i];
        if (!Escrita(b, col))
            continue;
        if (!agrupa)
            columnas << col.mayus;   // a batch has them once
        valores << (agrupa && Plano(col) ? v[i] : lit[i]);
        // a batched row makes its assignments only when it is found
        if (!agrupa && ColumnaImportable(c, t, col.mayus) && !(clientes && (i == iNumero || i == iSucursal)))
            asignaciones << col.nombre + QStringLiteral(" = ") + lit[i];
    }

    if (agrupa) {
        QStringList partes;
        for (const QString& k : b.llaves) {
            const int i = b.Indice(k);
            partes << LlaveNormal(b.columnas[i].tipo, v[i]);
        }
        const QString llave = partes.join(QLatin1Char('\x1f'));
        if (c.lote
            && ((c.lote->bloque != &b || c.lote->tabla != b.tabla) || c.lote->llaves.contains(llave)
                || c.lote->renglones.size() >= kTamanoLote)) {
            VaciaLote(c);
            if (!c.error.isEmpty())
                return;
        }
        if (!c.lote)
            c.lote = std::make_shared<TLote>();
        TLote& actual = *c.lote;
        if (actual.renglones.isEmpty()) {
            actual.bloque = &b;
            actual.tabla = b.tabla;
            for (const TColumna& col : b.columnas)
                if (Escrita(b, col)) {
                    actual.columnas << col.mayus;
                    actual.planos << Plano(col);
                }
        }
        actual.llaves.insert(llave);
        actual.renglones.append({llave, condicion, valores,
                                 b.llaves.size() == 1 ? lit[b.Indice(b.llaves.first())] : QString()});
        if (t == QLatin1String("ARTICULOS_MAESTRO"))
            for (int d = 0; d < 6; ++d)
                CreaCategoriasFaltantes(c, QString::number(d + 1), clas.categorias[d],
                                        d == 0 ? clas.iva : QString(), d == 0 ? clas.ieps : QString());
        return;
    }
    VaciaLote(c);
    if (!c.error.isEmpty())
        return;

    data::Cursor existe(&c.con);
    const QString columnasBusca = clientes ? QStringLiteral("numero_cliente, sucursal") : b.llaves.first();
    if (!c.Abre(existe, c.Prefijo() + QStringLiteral("Select ") + columnasBusca + QStringLiteral(" from ") + b.tabla
                            + condicionBusca))
        return;
    const bool hay = existe.Next();
    QString numeroLocal, sucursalLocal;
    if (hay && clientes) {
        numeroLocal = existe.Value(0).toString();
        sucursalLocal = existe.Value(1).toString();
    }
    existe.Close();
    if (hay && SoloAltas(t))
        return;

    if (clientes) {
        // a branch takes only its own customers
        if ((!hay || !porAlterno) && clienteSucursal != gSucursal && !c.EsMatriz() && !gClientesCentralizados)
            return;
        QString numero = iNumero >= 0 ? v[iNumero] : QString();
        if (hay && porAlterno) {
            numero = numeroLocal;
            clienteSucursal = sucursalLocal;
        } else if ((hay && numero.isEmpty()) || (!hay && (porAlterno || numero.isEmpty()))) {
            int siguiente = 0;
            if (!SiguienteNumeroCliente(c, clienteSucursal, siguiente))
                return;
            numero = QString::number(siguiente);
        }
        if (iNumero >= 0) {
            const int k = columnas.indexOf(QStringLiteral("NUMERO_CLIENTE"));
            if (k >= 0)
                valores[k] = data::Quote(numero.toLongLong());
            asignaciones << b.columnas[iNumero].nombre + QStringLiteral(" = ") + data::Quote(numero.toLongLong());
        }
        if (iSucursal >= 0) {
            const int k = columnas.indexOf(QStringLiteral("SUCURSAL"));
            if (k >= 0)
                valores[k] = data::Quote(clienteSucursal);
            asignaciones << b.columnas[iSucursal].nombre + QStringLiteral(" = ") + data::Quote(clienteSucursal);
        }
    }

    if (t == QLatin1String("CAMBIOS_COSTOS_MAESTRO")) {
        const QDateTime fecha = QDateTime::fromString(r.Campo(b, QStringLiteral("FECHA_CAMBIO")),
                                                      QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        if (fecha.isValid() && fecha != gFechaCambioCostosImportacion) {
            gFechaCambioCostosImportacion = fecha;
            c.Memo(QStringLiteral("Revise cambios de precios y costos del ")
                   + data::FormatDateTime(QStringLiteral("dd MMM yyyy hh:mm"), fecha));
            QDateTime f = fecha;
            RegistraCambioPreciosMaestro(c, QStringLiteral("P"), f);
        }
    }

    const bool ok = hay ? c.Actualiza(b.tabla, asignaciones, hay && t.contains(QLatin1String("CLIENTES_COBRAR_")) ? condicionBusca : condicion)
                        : c.Inserta(b.tabla, columnas, {valores});
    if (!ok)
        return;
    ++gRegistrosImportados;
    if (t == QLatin1String("ARTICULOS_MAESTRO"))
        for (int d = 0; d < 6; ++d)
            CreaCategoriasFaltantes(c, QString::number(d + 1), clas.categorias[d], d == 0 ? clas.iva : QString(),
                                    d == 0 ? clas.ieps : QString());
    if (t == QLatin1String("PROMOCIONES")) {
        TPromocionPendiente promocion;
        promocion.accion = QStringLiteral("Aplicar");
        promocion.codigo = r.Campo(b, QStringLiteral("COD_PROMOCION"));
        for (const char* col : {"COD_ARTIC", "COD_PROVE", "COD_CATE1", "COD_CATE2", "COD_CATE3", "COD_CATE4",
                                "COD_CATE5", "COD_CATE6"})
            promocion.valores << r.Campo(b, QLatin1String(col));
        c.promociones << promocion;
    }
}

} // namespace importa
