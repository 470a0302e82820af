// The attribute matrix of an order line, built in memory: no work table,
// no statement that would end the order's open transaction.
#include "backoffice/purchasing/CvnAtributosPedido.h"

#include <QMap>
#include <algorithm>

#include "backoffice/purchasing/CvnCapturaAtributos.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

using namespace pedidos;

namespace {

TMatrizAtributos& Matriz()
{
    static TMatrizAtributos m;   // estado: proceso: the matrix open; each preparation sets it whole
    return m;
}

struct Celda {
    QString a1, a2;
    double pedida = 0, recibe = 0;
};

QString Etiqueta(const QString& definicion)
{
    if (!definicion.isEmpty() && DMComun->LocalizaDefinicionCategoria(definicion))
        return DMComun->DataDefCategorias->FieldByName("descripcion").AsString().trimmed();
    return definicion;
}

// Rows by the first attribute, one integer column per value of the second,
// and the row's total.
void ArmaMatriz(data::DataSet& d, const QList<Celda>& celdas, const QStringList& columnas, bool recibe)
{
    d.Close();
    d.ClearFieldDefs();
    d.BeforePost = nullptr;
    d.AddField(QStringLiteral("Atributo1"), data::FieldType::String, 17);
    for (const QString& v : columnas)
        d.AddField("t_" + v, data::FieldType::Integer);
    d.AddField(QStringLiteral("Total"), data::FieldType::Integer);
    d.CreateDataSet();
    QMap<QString, QMap<QString, double>> filas;
    for (const Celda& c : celdas)
        filas[c.a1][c.a2] += recibe ? c.recibe : c.pedida;
    for (auto f = filas.cbegin(); f != filas.cend(); ++f) {
        d.Append();
        d.FieldByName(QStringLiteral("Atributo1")).SetAsString(f.key());
        int total = 0;
        for (int i = 0; i < columnas.size(); ++i) {
            const int v = int(f.value().value(columnas[i]));
            d.Fields(i + 1).SetAsInteger(v);
            total += v;
        }
        d.FieldByName(QStringLiteral("Total")).SetAsInteger(total);
        d.Post();
    }
    d.First();
}

} // namespace

const TMatrizAtributos& MatrizAtributos()
{
    return Matriz();
}

void ParAtributosCelda(const QString& atributo1Renglon, const QString& columna, QString& a1, QString& a2)
{
    const TMatrizAtributos& m = Matriz();
    a1 = atributo1Renglon.left(7).trimmed();
    a2 = columna.trimmed();
    if (a1.isEmpty() && !a2.isEmpty() && !m.subcategoria1.isEmpty() && m.subcategoria2.isEmpty()) {
        a1 = a2;
        a2.clear();
    }
}

bool PreparaMatrizAtributos(const QString& articulo, const QString& subcategoria, int modo, bool compara)
{
    if (!gUsaAtributos || !DMPedidos || !DMComun)
        return false;
    TCursorEspera espera;
    TDMPedidos& p = *DMPedidos;
    TDMComun& dm = *DMComun;
    TMatrizAtributos& m = Matriz();
    m = TMatrizAtributos();
    QString a1, a2, error;
    dm.SeparaLlaveArticulo(articulo, m.articulo, a1, a2);
    m.modo = modo;
    m.subcategoria1 = subcategoria.trimmed();
    if (dm.LocalizaArticulo(m.articulo, QString(), QString(), error))
        m.subcategoria2 = dm.DataArticulos->FieldByName("cod_subcate2").AsString().trimmed();
    m.etiqueta1 = Etiqueta(m.subcategoria1);
    m.etiqueta2 = Etiqueta(m.subcategoria2);

    QString sucursal = gSucursal;
    if (gModoEdicion != QLatin1Char('N') && p.DataPedidoMaestro->Active() && !p.DataPedidoMaestro->IsEmpty())
        sucursal = p.DataPedidoMaestro->FieldByName("sucursal").AsString().trimmed();
    const bool modoRecibe = gModoEdicion == QLatin1Char('R');

    // the article's stock rows of the branch
    QMap<QPair<QString, QString>, double> existencias;
    {
        data::Query q(dm.Conexion0());
        q.SetSQL("SELECT cod_atributo1,cod_atributo2,existencia FROM articulos_existencias WHERE cod_articulo = " +
                 data::Quote(m.articulo) + " AND sucursal = " + data::Quote(sucursal));
        if (!q.Open()) {
            MuestraAviso(false, true, q.LastError());
            return false;
        }
        for (q.First(); !q.Eof(); q.Next())
            existencias.insert({q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed()},
                               q.Fields(2).AsFloat());
    }
    QList<Celda> celdas;
    auto agrega = [&celdas](QString x1, QString x2, double pedida, double recibe) {
        if (x1.isEmpty() && x2.isEmpty())
            return;
        if (x2.isEmpty())   // one attribute: a single row, its values as columns
            std::swap(x1, x2);
        celdas << Celda{x1, x2, pedida, recibe};
    };
    // the line's rows the module holds, those with a stock row
    const data::DataSet& at = *p.DataAtributosPedido;
    const int idAtributo = Ent(*p.DataGridPedido, "IdAtributo");
    for (int i : p.RenglonesAtributos(idAtributo, m.articulo)) {
        const QString x1 = at.RowValue(i, at.FieldByName("cod_atributo1").Index()).toString().trimmed();
        const QString x2 = at.RowValue(i, at.FieldByName("cod_atributo2").Index()).toString().trimmed();
        const auto e = existencias.constFind({x1, x2});
        if (e == existencias.cend())
            continue;
        agrega(x1, x2, at.RowValue(i, at.FieldByName("cantidad_pedida").Index()).toDouble(),
               modoRecibe ? at.RowValue(i, at.FieldByName("cantidad_recibe_surte").Index()).toDouble() : e.value());
    }
    // a line without quantities starts at 0 beside the stock
    if (celdas.isEmpty())
        for (auto e = existencias.cbegin(); e != existencias.cend(); ++e)
            agrega(e.key().first, e.key().second, 0, modoRecibe ? 0 : e.value());

    for (const Celda& c : celdas)
        if (!m.columnas.contains(c.a2))
            m.columnas << c.a2;
    std::sort(m.columnas.begin(), m.columnas.end());
    bool hay = false;
    if (!m.columnas.isEmpty()) {
        const bool capturaRecibe = modoRecibe && modo == 2;
        ArmaMatriz(*p.DataCapturaAtributos, celdas, m.columnas, capturaRecibe);
        hay = !p.DataCapturaAtributos->IsEmpty();
        if (hay && compara)
            ArmaMatriz(*p.DataConsultaAtributos, celdas, m.columnas, !capturaRecibe);
        p.DataCapturaAtributos->BeforePost = [](data::DataSet&) {
            DMPedidos->AtributosModificados = true;
            DMPedidos->TotalizaCapturaAtributos();
        };
    }
    if (!hay)
        MuestraAviso(false, false,
                     QStringLiteral("No hay atributos a capturar en formato matricial. ") + "\r\n" +
                         QString::fromUtf8("Utilice el código del articulo con sus atributos"));
    return hay;
}

bool CapturaAtributosPedido(const QString& articulo, const QString& subcategoria1, const QString&, int modo,
                            double& pedida, double& recibida)
{
    if (!gUsaAtributos)
        return true;
    if (!PreparaMatrizAtributos(articulo, subcategoria1, modo, true))
        return true;
    TFrmCapturaAtributos forma(modo, ui::Parent());
    forma.FormShow();
    ui::RunModal(forma);
    if (!forma.Guardado)
        return false;
    if (gModoEdicion == QLatin1Char('R') && modo == 2)
        recibida = forma.Piezas;
    else
        pedida = forma.Piezas;
    return true;
}

// The module's attribute row of the line and pair takes the quantity (a new
// row when it has none).
void FijaCantidadAtributo(TDMPedidos& p, int idAtributo, const QString& articulo, const QString& a1,
                          const QString& a2, const char* campo, int cantidad)
{
    data::DataSet& a = *p.DataAtributosPedido;
    const int c1 = a.FieldByName("cod_atributo1").Index(), c2 = a.FieldByName("cod_atributo2").Index();
    for (int i : p.RenglonesAtributos(idAtributo, articulo))
        if (a.RowValue(i, c1).toString().trimmed() == a1 && a.RowValue(i, c2).toString().trimmed() == a2) {
            a.SetRecNo(i + 1);
            a.Edit();
            Fija(a, campo, cantidad);
            a.Post();
            return;
        }
    a.Append();
    Fija(a, "id_atributo", idAtributo);
    Fija(a, "cod_articulo", articulo);
    Fija(a, "cod_atributo1", a1);
    Fija(a, "cod_atributo2", a2);
    Fija(a, "cantidad_pedida", 0);
    Fija(a, "cantidad_recibe_surte", 0);
    Fija(a, campo, cantidad);
    a.Post();
}

