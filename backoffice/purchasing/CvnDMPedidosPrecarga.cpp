// The reads of an order's load done once for all its lines: its articles,
// this branch's stock rows and the supplier cost rows, kept while the lines
// are validated quietly.
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "core/util/CvnLlaveBase.h"
#include "platform/data/Sql.h"

using namespace pedidos;

namespace {

// A control character is used to join key parts so that they cannot run together: without it, "AB"
// with "C" and "A" with "BC" would give the same key.
QString Sep() { return QStringLiteral("\x1f"); }

} // namespace

// The preload's map keys and code comparisons all go through this one form. Looking up a raw code
// instead could miss a row that is there.
QString TDMPedidos::LlaveCodigo(const QString& codigo)
{
    return LlaveComoBase(codigo);
}

QString TPrecargaRenglones::Llave(const QString& codigo)
{
    return TDMPedidos::LlaveCodigo(codigo);
}

// The order of the parts must be the same when the map is filled and when it is searched, so both
// sides call this method.
QString TPrecargaRenglones::LlaveExistencia(const QString& codigo, const QString& atributo1,
                                            const QString& atributo2)
{
    return Llave(codigo) + Sep() + Llave(atributo1) + Sep() + Llave(atributo2);
}

// Moves the cursor of the shared Articulos query to the article. The map holds rows from 0 and
// SetRecNo counts from 1, hence the + 1.
bool TPrecargaRenglones::Articulo(const QString& codigo)
{
    const auto it = FilaArticulo.constFind(Llave(codigo));
    return it != FilaArticulo.cend() && Articulos->SetRecNo(*it + 1);
}

// Returns 0 when there is no stock row, which looks the same as a stored zero;
// ExistenciaPrecargada tells the two cases apart.
double TPrecargaRenglones::Existencia(const QString& codigo, const QString& atributo1,
                                      const QString& atributo2, const char* campo) const
{
    const auto it = FilaExistencia.constFind(LlaveExistencia(codigo, atributo1, atributo2));
    if (it == FilaExistencia.cend())
        return 0;
    return Existencias->RowValue(*it, Existencias->FieldByName(QLatin1String(campo)).Index())
        .toDouble();
}

// Gives the row number in Costos, or -1 unless exactly one row matches. An empty estatus accepts
// rows of any status, so a supplier with two rows for the article gives -1 until a status narrows
// it to one.
int TPrecargaRenglones::Costo(const QString& provedor, const QString& codigo,
                              const QString& estatus) const
{
    if (provedor.isEmpty() || codigo.isEmpty())
        return -1;
    const int cp = Costos->FieldByName("cod_provedor").Index();
    const int es = Costos->FieldByName("estatus").Index();
    int encontrada = -1, cuantas = 0;
    for (int fila : FilasCosto.value(Llave(codigo))) {
        if (Llave(Costos->RowValue(fila, cp).toString()) != Llave(provedor))
            continue;
        if (!estatus.isEmpty() && Llave(Costos->RowValue(fila, es).toString()) != Llave(estatus))
            continue;
        encontrada = fila;
        ++cuantas;
    }
    return cuantas == 1 ? encontrada : -1;
}

// Finds the cheapest row with status N from a supplier other than excluido and strictly below the
// given cost, or -1 if there is none.
int TPrecargaRenglones::CostoMenorOtroProvedor(const QString& codigo, const QString& excluido,
                                               double costo) const
{
    // the bound as the statement of the look-up writes it
    const double tope = data::Quote(costo).toDouble();
    const int cp = Costos->FieldByName("cod_provedor").Index();
    const int es = Costos->FieldByName("estatus").Index();
    const int uc = Costos->FieldByName("ultimo_costo").Index();
    int mejor = -1;
    double menor = 0;
    for (int fila : FilasCosto.value(Llave(codigo))) {
        const QString provedor = Costos->RowValue(fila, cp).toString();
        const double ultimo = Costos->RowValue(fila, uc).toDouble();
        // An equal cost does not qualify: with a bound of 10, a row at 10 is skipped and one at
        // 9.99 is kept.
        if (Llave(provedor) == Llave(excluido) || !(ultimo < tope) ||
            Llave(Costos->RowValue(fila, es).toString()) != QLatin1String("N"))
            continue;
        // The strict comparison keeps the first of equal costs. As the rows were read by cost and
        // then supplier, a tie goes to the supplier that sorts first.
        if (mejor < 0 || ultimo < menor) {
            mejor = fila;
            menor = ultimo;
        }
    }
    return mejor;
}

bool TDMPedidos::PrecargaRenglones(int idPedido, const QString& sucursal, QString& error)
{
    // The codes are passed as a subselect, so the lines need not be read beforehand; only lines
    // already stored in pedidos_detalle count.
    return CargaPrecarga("(select codigo_articulo from pedidos_detalle where id_pedido=" +
                             data::Quote(idPedido) + " and sucursal=" + data::QuoteTrimmed(sucursal) + ")",
                         error);
}

bool TDMPedidos::PrecargaArticulos(const QStringList& codigos, QString& error)
{
    // Dropped before the empty check, so that an empty list returns true with no preload left over
    // from an earlier order. It also avoids an "in ()" with no values.
    TerminaPrecarga();
    if (codigos.isEmpty())
        return true;
    QStringList lista;
    for (const QString& c : codigos)
        lista << data::Quote(c);
    return CargaPrecarga("(" + lista.join(QLatin1Char(',')) + ")", error);
}

// The result points into the preload and is already placed on the article. The next call moves the
// same cursor, and TerminaPrecarga or a new load destroys it, so it must be read at once and not
// kept.
const data::DataSet* TDMPedidos::ArticuloPrecargado(const QString& codigo)
{
    return Precarga && Precarga->Articulo(codigo) ? Precarga->Articulos.get() : nullptr;
}

bool TDMPedidos::ExistenciaPrecargada(const QString& codigo, const QString& atributo1,
                                      const QString& atributo2) const
{
    return Precarga && Precarga->FilaExistencia.contains(TPrecargaRenglones::LlaveExistencia(
                           codigo, atributo1, atributo2));
}

// The three reads of the articles whose codes `lineas` gives ("(...)": a
// list or a select of codes).
bool TDMPedidos::CargaPrecarga(const QString& lineas, QString& error)
{
    // The old preload goes first and the new one is built aside, so a failed read leaves none at
    // all and not one that is half filled.
    TerminaPrecarga();
    auto pre = std::make_unique<TPrecargaRenglones>();
    auto abre = [&](std::unique_ptr<data::Query>& q, const QString& sql) {
        q = std::make_unique<data::Query>(&Conexion());
        q->SetSQL(sql);
        if (q->Open())
            return true;
        error = q->LastError();
        return false;
    };
    // The reads run in turn and stop at the first failure, with its text in error. Stock is
    // limited to gSucursal, while articles, costs and components are not tied to a branch.
    if (!abre(pre->Articulos,
              Prefijo() + " select * from articulos_maestro where cod_articulo in " + lineas) ||
        !abre(pre->Existencias, Prefijo() + " select * from articulos_existencias where sucursal=" +
                                    data::Quote(gSucursal) + " and cod_articulo in " + lineas) ||
        // with the supplier's name and the component's description: a line
        // that shows them reads nothing more
        !abre(pre->Costos, "select pc.*, pm.nombre as nombre_provedor from provedores_costos pc left join "
                           "provedores_maestro pm on pm.cod_provedor=pc.cod_provedor where pc.cod_articulo_base in " +
                               lineas + " order by pc.cod_articulo_base,pc.ultimo_costo,pc.cod_provedor") ||
        !abre(pre->Componentes,
              "select c.*, m.descripcion_larga as descripcion_componente, m.cod_cate1 as depto_componente "
              "from articulos_componentes c left join articulos_maestro m on m.cod_articulo=c.cod_componente "
              "where c.cod_articulo_base in " + lineas +
                  " order by c.cod_articulo_base,c.cod_componente,c.cod_compo_atributo1,c.cod_compo_atributo2"))
        return false;
    // The maps store row numbers and not values, so they are valid only for these open queries and
    // must be kept together with them.
    const data::Query& a = *pre->Articulos;
    const int ca = a.FieldByName("cod_articulo").Index();
    for (int i = 0; i < a.RecordCount(); ++i)
        pre->FilaArticulo.insert(TPrecargaRenglones::Llave(a.RowValue(i, ca).toString()), i);
    const data::Query& e = *pre->Existencias;
    const int ce = e.FieldByName("cod_articulo").Index();
    const int e1 = e.FieldByName("cod_atributo1").Index();
    const int e2 = e.FieldByName("cod_atributo2").Index();
    for (int i = 0; i < e.RecordCount(); ++i)
        pre->FilaExistencia.insert(TPrecargaRenglones::LlaveExistencia(e.RowValue(i, ce).toString(),
                                                                       e.RowValue(i, e1).toString(),
                                                                       e.RowValue(i, e2).toString()),
                                   i);
    // An article can have several cost rows, so each key holds a list. Appending in reading order
    // keeps the sort by cost that the tie rule in CostoMenorOtroProvedor relies on.
    const data::Query& c = *pre->Costos;
    const int cb = c.FieldByName("cod_articulo_base").Index();
    for (int i = 0; i < c.RecordCount(); ++i)
        pre->FilasCosto[TPrecargaRenglones::Llave(c.RowValue(i, cb).toString())].append(i);
    const data::Query& k = *pre->Componentes;
    const int kb = k.FieldByName("cod_articulo_base").Index();
    for (int i = 0; i < k.RecordCount(); ++i)
        pre->FilasComponente[TPrecargaRenglones::Llave(k.RowValue(i, kb).toString())].append(i);
    // From here on the look-ups can see the preload, with its four reads and maps complete.
    Precarga = std::move(pre);
    return true;
}

// Does nothing when there is no preload, so it can be called more than once.
void TDMPedidos::TerminaPrecarga()
{
    Precarga.reset();
}
