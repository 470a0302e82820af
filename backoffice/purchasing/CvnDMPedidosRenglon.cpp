// An order line as the screens type it: validation, stock check, kit
// components and the grid's text handlers.
#include <QRegularExpression>
#include <cmath>

#include "backoffice/purchasing/CvnAtributosPedido.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/TypedCell.h"
#include "platform/files/Capitals.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideMonto.h"

using namespace pedidos;

namespace {

double CantidadEnModo(const data::DataSet& g)
{
    // Mode R works on the received or supplied quantity and other modes on the ordered one, so a
    // check made in one mode never looks at the other column.
    return gModoEdicion == QLatin1Char('R') ? Num(g, "CantidadRecibeSurte") : Num(g, "Cantidad");
}

// The components set of DMComun, with its fields and open.
data::DataSet& Componentes()
{
    data::DataSet& c = *DMComun->DataGridComponentes;
    DefineConjuntosComun(*DMComun);
    // A set that is already open is kept as it is, because it holds the component rows of the
    // order's other lines too.
    if (!c.Active())
        c.CreateDataSet();
    return c;
}

} // namespace

// Adds up the quantity of the article over the whole grid, the current line included, in the
// column the edit mode works on. Two lines of the same code with 2 and 3 give 5. It reads through
// RowValue, so the grid's current record does not move and the caller can go on using it.
double TDMPedidos::CantidadArticuloEnPedido(const QString& llave)
{
    const data::DataSet& g = *DataGridPedido;
    const int codigo = g.FieldByName("Codigo").Index();
    const int q = g.FieldByName(gModoEdicion == QLatin1Char('R') ? "CantidadRecibeSurte"
                                                                  : "Cantidad")
                      .Index();
    double suma = 0;
    for (int i = 0; i < g.RecordCount(); ++i)
        if (g.RowValue(i, codigo).toString().trimmed() == llave.trimmed())
            suma += g.RowValue(i, q).toDouble();
    return suma;
}

// Adds up what the order needs of an article as a component of its kits, from the rows of the
// components set whose code and both attributes match. It reads the current grid line for the
// scaling, so the line under check must be current when it is called.
double TDMPedidos::CantidadComoComponente(const QString& llave)
{
    const data::DataSet& g = *DataGridPedido;
    const data::DataSet& c = Componentes();
    QString codigo, a1, a2;
    DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
    // A blank CodigoPrevio marks a line not accepted yet. Its own components are not in the set at
    // that point, so the rows found are added as they stand and the caller adds the new line's
    // share itself.
    const bool nuevo = Txt(g, "CodigoPrevio").trimmed().isEmpty();
    double suma = 0;
    for (int i = 0; i < c.RecordCount(); ++i) {
        auto v = [&](const char* campo) {
            return c.RowValue(i, c.FieldByName(QLatin1String(campo)).Index());
        };
        if (v("CodArticulo").toString().trimmed() != codigo ||
            v("CodAtributo1").toString().trimmed() != a1 ||
            v("CodAtributo2").toString().trimmed() != a2)
            continue;
        const double cantidad = v("Cantidad").toDouble();
        if (nuevo)
            suma += cantidad;
        else if (gModoEdicion == QLatin1Char('R')) {
            // The stored amount is divided by the line's previous quantity and multiplied by the
            // present one: 6 stored at 3 kits becomes 10 at 5. A previous quantity of zero adds
            // nothing, which also keeps the division from being done by zero.
            if (Num(g, "CantidadRecibeSurtePrevia") > 0)
                suma += cantidad / Num(g, "CantidadRecibeSurtePrevia") *
                        Num(g, "CantidadRecibeSurte");
        } else if (Num(g, "CantidadPrevia") > 0) {
            suma += cantidad / Num(g, "CantidadPrevia") * Num(g, "Cantidad");
        }
    }
    return suma;
}

// Tells whether the stock covers the article, and warns when it does not. It answers true at once
// when selling without stock is permitted, when the movement type is not S or when the article is
// not found. Otherwise an article short by itself is reported first, a kit is then judged by its
// components, and a plain article is judged again with what the order's kits take of it.
bool TDMPedidos::VerificaExistenciaPedido(const QString& llave, double existencia)
{
    if (General("permite_vender_sin_existencia") == QLatin1String("S") ||
        Txt(*DMComun->DataTipoMov, "tipo_movim").trimmed() != QLatin1String("S"))
        return true;
    const data::DataSet& g = *DataGridPedido;
    double necesaria = CantidadArticuloEnPedido(llave);
    QString codigo, a1, a2, error;
    DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
    if (!DMComun->LocalizaArticulo(codigo, QString(), QString(), error))
        return true;
    const data::DataSet& art = *DMComun->DataArticulos;
    // These values are copied out because the component look-ups below move DataArticulos to other
    // articles, and the messages still have to speak of this one.
    const QString inventariable = Txt(art, "inventariable").trimmed();
    const QString corta = Txt(art, "descripcion_corta").trimmed();
    QString mensaje;
    if (existencia < necesaria && inventariable != QLatin1String("N")) {
        mensaje = QString::fromUtf8("No hay existencia de artículo ") + llave + "\r\n" + corta;
    } else if (TieneComponentes(Txt(art, "tiene_componentes"))) {
        if (BuscaComponentes(codigo)) {
            data::DataSet& comps = *DMComun->DataComponentes;
            const double q = CantidadEnModo(g);
            const bool nuevo = Txt(g, "CodigoPrevio").trimmed().isEmpty();
            // the component rows, read before the look-ups below move DataComponentes
            struct TComp { QString llave, codigo, a1, a2; double cantidad; };
            QList<TComp> lista;
            for (comps.First(); !comps.Eof(); comps.Next()) {
                TComp c{QString(), Txt(comps, "cod_componente").trimmed(),
                        Txt(comps, "cod_compo_atributo1").trimmed(), Txt(comps, "cod_compo_atributo2").trimmed(),
                        Num(comps, "cantidad")};
                DMComun->UneLlaveArticulo(c.codigo, c.a1, c.a2, c.llave);
                lista << c;
            }
            for (const TComp& c : lista) {
                // The need for a component is what the order asks of it directly plus what its
                // kits take. With 1 on a line of its own and 4 through kits it is 5.
                double falta = CantidadArticuloEnPedido(c.llave) + CantidadComoComponente(c.llave);
                // A new line has no rows in the components set yet, so its share is added here: 2
                // per kit in a line of 3 kits adds 6. For a line accepted before,
                // CantidadComoComponente has already counted it.
                if (nuevo)
                    falta += c.cantidad * q;
                // A component that is not found, or whose inventariable is not exactly S, is
                // passed over. The rule for the article itself is looser: there a blank flag still
                // counts as stocked, since just N exempts it.
                if (!DMComun->LocalizaArticulo(c.codigo, QString(), QString(), error) ||
                    Txt(*DMComun->DataArticulos, "inventariable").trimmed() != QLatin1String("S"))
                    continue;
                const QString cortaComp = Txt(*DMComun->DataArticulos, "descripcion_corta").trimmed();
                // Stock stays at zero when there is no stock row, so a component without one is
                // short as soon as some of it is needed.
                double stock = 0;
                if (DMComun->LocalizaExistencia(c.codigo, c.a1, c.a2, QString(), gSucursal, error))
                    stock = Num(*DMComun->DataExistencias, "existencia");
                if (stock < falta) {
                    mensaje = "No hay existencia en articulo " + llave + " " + corta + "\r" +
                              " de componente " + c.llave + "\r" + cortaComp;
                    // One short component is enough to refuse the line, so the message names the
                    // first one found.
                    break;
                }
            }
        }
    } else {
        necesaria += CantidadComoComponente(llave);
        if (existencia < necesaria && inventariable != QLatin1String("N"))
            mensaje = QString::fromUtf8("No hay existencia de artículo ") + llave + "\r\n" + corta;
    }
    bool ok = mensaje.isEmpty();
    if (!ok) {
        MuestraAviso(false, false, mensaje);
        // receiving may supply more than the stock with right 16
        if (gModoEdicion == QLatin1Char('R')) {
            // The audit text is filled before the authorization is asked for. For a kit short of a
            // component, necesaria is still the quantity of the kit itself, because just the plain
            // article's branch adds to it.
            gDatosAuditoria = "Cantidad=" + QString::number(necesaria) + ", Articulo " + llave;
            ok = PideAutorizacion(16);
        }
    }
    // The component loop leaves DataArticulos on another article. ValidaRenglonPedido goes on to
    // copy the article's fields into the line, so the line's own article is made current again.
    DMComun->LocalizaArticulo(codigo, QString(), QString(), error);
    return ok;
}

// Appends to the components set one row per component of the current line's kit. The line must
// already hold its code and quantity, and ContadorComponentes must already be the number given to
// this line, since the new rows are grouped under it. A kit without components adds nothing.
void TDMPedidos::CargaComponentesRenglon()
{
    data::DataSet& g = *DataGridPedido;
    data::DataSet& c = Componentes();
    QString codigo, a1, a2, error;
    DMComun->SeparaLlaveArticulo(Txt(g, "Codigo").trimmed(), codigo, a1, a2);
    struct TComp { QString codigo, a1, a2; double cantidad, precio; QString descripcion, depto; };
    QList<TComp> lista;
    // The rows are gathered in a list before being used because the article look-ups further down
    // can move the set they come from.
    const auto agrega = [&lista](data::DataSet& comps) {
        lista << TComp{Txt(comps, "cod_componente").trimmed(), Txt(comps, "cod_compo_atributo1").trimmed(),
                       Txt(comps, "cod_compo_atributo2").trimmed(), Num(comps, "cantidad"),
                       Num(comps, "precio"), QString(), QString()};
    };
    // a preloaded kit has its components (with their descriptions) at hand
    const bool precargado = Precarga && Precarga->Articulo(codigo);
    if (precargado) {
        data::Query& comps = *Precarga->Componentes;
        for (const int fila : Precarga->FilasComponente.value(TPrecargaRenglones::Llave(codigo))) {
            // FilasComponente holds row indexes counted from zero, while SetRecNo counts records
            // from one.
            comps.SetRecNo(fila + 1);
            agrega(comps);
            lista.last().descripcion = Txt(comps, "descripcion_componente");
            lista.last().depto = Txt(comps, "depto_componente");
        }
        if (lista.isEmpty())
            return;
    } else {
        if (!BuscaComponentes(codigo))
            return;
        data::DataSet& comps = *DMComun->DataComponentes;
        for (comps.First(); !comps.Eof(); comps.Next())
            agrega(comps);
    }
    const double q = CantidadEnModo(g);
    for (const TComp& x : lista) {
        QString descripcion = x.descripcion, depto = x.depto;
        // Without a preload the description and department come from the component's own article
        // record. A component not found there is still added, with both left blank.
        if (!precargado && DMComun->LocalizaArticulo(x.codigo, QString(), QString(), error)) {
            descripcion = Txt(*DMComun->DataArticulos, "descripcion_larga");
            depto = Txt(*DMComun->DataArticulos, "cod_cate1");
        }
        c.Append();
        Fija(c, "IdComponente", ContadorComponentes);
        Fija(c, "CodArticulo", x.codigo);
        Fija(c, "CodAtributo1", x.a1);
        Fija(c, "CodAtributo2", x.a2);
        // Cantidad is the total for the line and CantidadBase the amount for one kit: 2 per kit in
        // a line of 3 kits stores 6 and 2.
        Fija(c, "Cantidad", x.cantidad * q);
        Fija(c, "CantidadBase", x.cantidad);
        Fija(c, "Precio", x.precio);
        Fija(c, "Descripcion", descripcion);
        Fija(c, "CodDepto", depto);
        c.Post();
    }
    // The look-ups above left DataArticulos on the last component, so the kit's article is located
    // again for the caller. A preloaded kit made no look-ups and needs no return.
    if (!precargado)
        DMComun->LocalizaArticulo(codigo, QString(), QString(), error);
}

void TDMPedidos::BorraComponentesRenglon(int grupo)
{
    data::DataSet& c = Componentes();
    // The walk goes from the last row to the first because a deletion moves the later rows up.
    // Going forward, deleting row 2 would bring row 3 into its place and the next step would pass
    // over it.
    for (int i = c.RecordCount() - 1; i >= 0; --i)
        if (c.RowValue(i, c.FieldByName("IdComponente").Index()).toInt() == grupo) {
            c.SetRecNo(i + 1);
            c.Delete();
        }
}

// Brings the current line to positive amounts and works out its total again. It neither opens nor
// posts the record, which is left to the caller.
void TDMPedidos::CorrigeRenglonPedido()
{
    data::DataSet& g = *DataGridPedido;
    const char* q = gModoEdicion == QLatin1Char('R') ? "CantidadRecibeSurte" : "Cantidad";
    // The sign is dropped instead of the value being refused, so -3 becomes 3. Just the quantity
    // of the present mode is touched.
    if (Num(g, q) < 0)
        Fija(g, q, -Num(g, q));
    // the free pieces too: the stock takes them whole, the movement signed
    for (const char* campo : {"Precio", "CantidadSinCargo"})
        if (Num(g, campo) < 0)
            Fija(g, campo, -Num(g, campo));
    // When receiving, a line without a code cannot stand for goods, so its amounts are set to zero
    // before the total is worked out.
    if (gModoEdicion == QLatin1Char('R') && Txt(g, "Codigo").trimmed().isEmpty())
        for (const char* campo : {"Cantidad", "CantidadRecibeSurte", "CantidadSinCargo", "Precio"})
            Fija(g, campo, 0.0);
    // The total comes last because it has to be computed from the corrected amounts.
    Fija(g, "Total", CalculaTotalRenglonPedido());
}

namespace {
const QStringList& MesesCaducidad()
{
    // The order matters: a month's number is its position here plus one, and the abbreviation is
    // also the text stored in the lot.
    static const QStringList meses{"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                   "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
    return meses;
}
} // namespace

// Accepts a month abbreviation followed by a four-digit year, with or without a space between them
// and in either case. An unknown month gives index -1 and so month 0, which the final test
// refuses.
bool TDMPedidos::FechaCaducaValida(const QString& texto)
{
    const QString t = files::UpperInCodePage(texto.trimmed());
    const int mes = MesesCaducidad().indexOf(t.left(3)) + 1;
    // the year as typed, by the typed rule (four digits, below)
    const std::optional<double> leido = data::ParseTypedNumber(t.mid(3).trimmed(), 0);
    const bool ok = leido.has_value();
    const int ano = ok ? int(*leido) : 0;
    // Year and month are compared as one number, so MAR 2031 is 203103. Against a clock in MAR
    // 2031 it passes, as a lot is good through its month, while FEB 2031 gives 203102 and is
    // refused.
    const QDate hoy = HoyReloj();
    // a lot that expired, or a date not read, is no lot to receive
    return mes >= 1 && ok && t.mid(3).trimmed().size() == 4 && ano * 100 + mes >= hoy.year() * 100 + hoy.month();
}

// Stores the expiry date in one form whatever way it was typed: "mar2031" is kept as "MAR 2031". A
// date that fails the check shows a warning, leaves the lot untouched and returns false.
bool TDMPedidos::DataGridLotesRecetasFechaCaducaSetText(const QString& texto)
{
    if (!FechaCaducaValida(texto)) {
        MuestraAviso(false, false, "Fecha de caducidad " + texto + " incorrecta");
        return false;
    }
    const QString t = files::UpperInCodePage(texto.trimmed());
    data::DataSet& l = *DataGridLotesRecetas;
    // Just a record at rest is put into edit. One that is already being edited or inserted keeps
    // its state, and with it the values typed so far.
    if (l.State() == data::DataSetState::Browse)
        l.Edit();
    // the year as the check above read it
    const int ano = int(data::ParseTypedNumber(t.mid(3).trimmed(), 0).value_or(0));
    // The month look-up cannot give -1 here, because FechaCaducaValida has already found the same
    // three letters in the list.
    Fija(l, "FechaCaduca", MesesCaducidad()[MesesCaducidad().indexOf(t.left(3))] + " " + QString::number(ano));
    return true;
}

// Finds the first line whose typed code differs from its CodigoPrevio and returns its record
// number counted from one, or 0 when there is none or the grid is closed. It rests on
// ValidaRenglonPedido writing both columns alike when it accepts a line. Lines with a blank code
// are passed over, and the current record does not move.
int TDMPedidos::RenglonRechazado() const
{
    const data::DataSet& g = *DataGridPedido;
    if (!g.Active())
        return 0;
    const int codigo = g.FieldByName("Codigo").Index();
    const int previo = g.FieldByName("CodigoPrevio").Index();
    for (int i = 0; i < g.RecordCount(); ++i) {
        const QString llave = files::UpperInCodePage(g.RowValue(i, codigo).toString().trimmed());
        if (!llave.isEmpty() && llave != g.RowValue(i, previo).toString().trimmed())
            return i + 1;
    }
    return 0;
}

bool TDMPedidos::RevisaRenglonesRechazados()
{
    data::DataSet& g = *DataGridPedido;
    // A pending edit is posted first, so that the search sees what was typed. If it cannot be
    // posted the review ends as failed.
    if (!g.CheckBrowseMode())
        return false;
    // each line whose code was refused (or not checked yet) is checked again,
    // and the first refused stays current with its message
    const int actual = g.RecNo();
    bool revisada = false;
    // After each accepted line the search starts again from the top. Going on only while the found
    // row is beyond the last one seen keeps the loop from checking the same line forever: with
    // rows 2 and 5 pending it takes 2, then 5, then gets 0 and ends.
    for (int fila = RenglonRechazado(), vista = 0; fila > vista; fila = RenglonRechazado()) {
        g.SetRecNo(fila);
        if (!ValidaRenglonPedido(false, true, true, 0))
            return false;
        vista = fila;
        revisada = true;
    }
    // The user's line becomes current again only when the review moved away from it and that
    // record number still exists.
    if (revisada && actual >= 1 && actual <= g.RecordCount())
        g.SetRecNo(actual);
    return true;
}

// Checks the current line and either accepts or undoes it. The typed values are compared with the
// Previo columns, which hold the last accepted ones. On acceptance both sets are written alike
// together with the article's data, and on refusal the amounts go back to the previous ones.
// validaCodigo decides whether ValidaArticulo judges the code or it is taken as known, as when a
// stored order is loaded. A blank code or an unchanged line returns true without work.
bool TDMPedidos::ValidaRenglonPedido(bool preguntaAgregar, bool validaCodigo,
                                     bool verificaExistencia, int modoAtributos)
{
    data::DataSet& g = *DataGridPedido;
    // An empty grid counts as valid. A grid with lines whose pending edit cannot be posted does
    // not.
    if (!g.CheckBrowseMode() || g.IsEmpty())
        return g.IsEmpty();
    const bool cambio = Num(g, "Cantidad") != Num(g, "CantidadPrevia") ||
                        Num(g, "CantidadRecibeSurte") != Num(g, "CantidadRecibeSurtePrevia") ||
                        Num(g, "Precio") != Num(g, "PrecioPrevio");
    QString llave = files::UpperInCodePage(Txt(g, "Codigo").trimmed());
    const QString previo = Txt(g, "CodigoPrevio").trimmed();
    if (llave.isEmpty())
        return true;
    // An unchanged line is still worked through when modoAtributos is not zero, because the
    // attribute capture may have been asked for.
    if (!cambio && modoAtributos == 0 && llave == previo)
        return true;
    // The first code typed into a new line does not count as a change of code, since there is
    // nothing earlier to discard.
    const bool cambioCodigo = llave != previo && !previo.isEmpty();
    // Component rows are rebuilt when the line already owns a group of them and its code or an
    // amount has changed, as they hold quantities multiplied by the line's.
    const bool recargaComponentes =
        (!cambio && llave == previo)
            ? false
            : Ent(g, "Id_componente") >= 1 && TieneComponentes(Txt(g, "Tiene_componentes"));
    QString error;
    if (cambioCodigo && validaCodigo)
        BorraAtributosPedido(Ent(g, "IdAtributo"), error);

    const bool recibe = gModoEdicion == QLatin1Char('R');
    // The quantities are worked on as local copies, so that a weight read from the code can
    // replace the one in use before anything is written to the line.
    double pedida = Num(g, "Cantidad"), recibida = Num(g, "CantidadRecibeSurte");
    {
        double peso = recibe ? recibida : pedida;
        bool encontrado = false;
        // The code may carry a weight. When it does, the article's code replaces what was typed,
        // and the weight goes to the received or the ordered quantity according to the mode.
        QString codigoBascula = llave;
        LeeCodigoBascula(true, peso, codigoBascula, encontrado);
        if (encontrado) {
            llave = codigoBascula;
            (recibe ? recibida : pedida) = peso;
        }
    }

    QString mensaje;
    bool valido = true;
    double existencia = 0;
    if (validaCodigo) {
        QString promocion, promocionFija;
        valido = ValidaArticulo(false, existencia, llave, promocion, promocionFija, mensaje);
        const double q = recibe ? recibida : pedida;
        // A quantity such as 2.5 differs from its floor, 2, and is refused unless the article's
        // usa_bascula is S. This comes after ValidaArticulo because it reads the article from
        // DataArticulos.
        if (valido && q != std::floor(q) &&
            Txt(*DMComun->DataArticulos, "usa_bascula").trimmed() != QLatin1String("S")) {
            mensaje = "Articulo " + llave + " no esta programado para aceptar cantidades "
                                            "fraccionarias";
            valido = false;
        }
    }
    int duplicado = 0;
    // When articles are grouped, a code may stand on one line only. A match counts if it is on
    // another line that has a description, which acceptance fills in, so a line still blank is not
    // taken for a duplicate. No message is set: the offer to add the quantity at the end takes its
    // place.
    if (valido && AgrupaArticulos && llave != previo) {
        const int actual = g.RecNo();
        const int codigo = g.FieldByName("Codigo").Index();
        const int descripcion = g.FieldByName("Descripcion").Index();
        for (int i = 0; i < g.RecordCount(); ++i)
            if (i + 1 != actual && g.RowValue(i, codigo).toString().trimmed() == llave &&
                !g.RowValue(i, descripcion).toString().trimmed().isEmpty()) {
                duplicado = i + 1;
                valido = false;
                break;
            }
    }
    QString codigo, a1, a2;
    DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
    // a stored order's load holds its lines' rows read at once
    TPrecargaRenglones* pre =
        valido && !validaCodigo && Precarga && Precarga->Articulo(codigo) ? Precarga.get()
                                                                           : nullptr;
    double precioVenta = 0;
    if (pre) {
        if (DMCorvanta) {
            existencia = RedondeaDecimales(4, pre->Existencia(codigo, a1, a2, "existencia"));
            precioVenta = RedondeaDecimales(4, pre->Existencia(codigo, a1, a2, "precio_venta"));
        }
    } else if (valido && !validaCodigo) {
        if (DMCorvanta)
            DMCorvanta->PrecioExistenciaArticulo(codigo, a1, a2, gSucursal, existencia,
                                                 precioVenta);
        DMComun->LocalizaArticulo(codigo, QString(), QString(), error);
        DMComun->LocalizaExistencia(codigo, a1, a2, QString(), gSucursal, error);
    } else if (valido) {
        // After a code check the price is read from DataExistencias with no new look-up, so this
        // relies on the stock row being current from ValidaArticulo.
        precioVenta = Num(*DMComun->DataExistencias, "precio_venta");
    }
    // Gives the cost rules below one way to read a stock field, whether the row comes from the
    // preload or from DataExistencias.
    auto deExistencia = [&](const char* campo) {
        return pre ? pre->Existencia(codigo, a1, a2, campo) : Num(*DMComun->DataExistencias, campo);
    };

    double costo = Num(g, "Precio");
    QString surte = QStringLiteral("S");
    QString masBarato;
    double ptjeIva = 0, ptjeIeps = 0;
    if (valido) {
        const data::DataSet& art = pre ? *pre->Articulos : *DMComun->DataArticulos;
        double ultimoCosto = 0;
        // The supplier's last cost is sought first. With no cost row, and an article assigned to
        // another supplier than the order's, the line is marked as not supplied by this one. An
        // order without a supplier leaves the mark at S.
        if (pre) {
            const int fila = pre->Costo(CodProvedor, codigo, QStringLiteral("N"));
            if (fila >= 0)
                ultimoCosto = pre->Costos->RowValue(fila, pre->Costos->FieldByName("ultimo_costo").Index())
                                  .toDouble();
            else if (!CodProvedor.trimmed().isEmpty() &&
                     Txt(art, "cod_provedor").trimmed() != CodProvedor.trimmed())
                surte = QStringLiteral("N");
        } else if (DMComun->LocalizaCostoProvedor(CodProvedor, codigo, QStringLiteral("N"), error))
            ultimoCosto = Num(*DMComun->DataProvedoresCostos, "ultimo_costo");
        else if (!CodProvedor.trimmed().isEmpty() &&
                 Txt(art, "cod_provedor").trimmed() != CodProvedor.trimmed())
            surte = QStringLiteral("N");
        // A cost is suggested when none was typed or the code changed, since the old cost belonged
        // to another article. The parameter picks the source. V needs a supplier's cost above
        // zero, and with no source chosen the cost stays as it was before the currency conversion.
        if (costo == 0 || cambioCodigo) {
            const QString sugiere = General("sugiere_costo_pedido");
            if (sugiere == QLatin1String("P"))
                costo = deExistencia("costo_promedio");
            else if (sugiere == QLatin1String("A"))
                costo = deExistencia("costo_reposicion");
            else if (sugiere == QLatin1String("U"))
                costo = deExistencia("costo_ultima_entrada");
            else if (sugiere == QLatin1String("V") && ultimoCosto > 0)
                costo = ultimoCosto;
            ConvierteMonedaArticulo(Txt(art, "moneda"), MonedaPedido, costo, TipoCambio);
        }
        // Changing an accepted cost needs right 410. The first cost of a line, with a previous one
        // of zero, and the cost of a newly changed code do not.
        if (costo != Num(g, "PrecioPrevio") && Num(g, "PrecioPrevio") != 0 && !cambioCodigo) {
            QString detalle = "Cambio Costo Pedido " + FormateaNumero(gFormatoMoneda, costo) + " articulo " + llave;
            if (CostoAutorizado) {
                // granted once for the order: not asked again, but every
                // cost changed under the grant is in the audit, in the
                // name of whoever granted it
                RegistraAuditoria(410, AutorizoCosto, QStringLiteral("C"), detalle);
            } else {
                gDatosAuditoria = detalle;
                if (PideAutorizacion(410)) {
                    CostoAutorizado = true;
                    AutorizoCosto = gUsuario;
                } else {
                    // A refused authorization does not refuse the line, it just takes the cost
                    // back: 10 changed to 12 becomes 10 again.
                    costo = Num(g, "PrecioPrevio");
                }
            }
        }
        // The search for a cheaper supplier just informs: the name ends up in ProvedorMasBarato
        // and the line is accepted either way.
        if (!CodProvedor.trimmed().isEmpty() && costo > 0) {
            if (pre) {
                // the preloaded cost row carries the supplier's name
                const int fila = pre->CostoMenorOtroProvedor(codigo, CodProvedor, costo);
                if (fila >= 0 && !pre->Costos->RowValue(fila, pre->Costos->FieldByName("cod_provedor").Index())
                                      .toString()
                                      .trimmed()
                                      .isEmpty()) {
                    pre->Costos->SetRecNo(fila + 1);
                    masBarato = Txt(*pre->Costos, "nombre_provedor");
                }
            } else {
                QString otro;
                if (DMComun->BuscaCostoMenorOtroProvedor(codigo, CodProvedor, error, costo))
                    otro = Txt(*DMComun->DataProvedoresCostos, "cod_provedor").trimmed();
                if (!otro.isEmpty() && DMComun->LocalizaProvedor(otro))
                    masBarato = Txt(*DMComun->DataProvedores, "nombre");
            }
        }
        // art is a reference to DataArticulos, not a copy, so the article is located again before
        // its taxes and categories are read through it.
        if (!pre)
            DMComun->LocalizaArticulo(codigo, QString(), QString(), error);
        PorcentajeImpuesto(Txt(art, "cod_iva"), ptjeIva);
        PorcentajeImpuesto(Txt(art, "cod_ieps"), ptjeIeps);

        // an article of an attribute matrix typed without attributes
        const bool conCategorias = !Txt(art, "cod_subcate1").trimmed().isEmpty() ||
                                   !Txt(art, "cod_subcate2").trimmed().isEmpty();
        if (preguntaAgregar && modoAtributos != 0 && conCategorias && a1.isEmpty() &&
            a2.isEmpty()) {
            g.Edit();
            // The line gets its attribute number before the capture starts, and one it already has
            // is kept so that its attributes stay tied to it.
            if (Ent(g, "IdAtributo") == 0)
                Fija(g, "IdAtributo", ContadorRenglones);
            g.Post();
            // Giving up the capture leaves before the acceptance below, so the Previo columns keep
            // their old values.
            if (!CapturaAtributosPedido(codigo, Txt(art, "cod_subcate1"),
                                        Txt(art, "cod_subcate2"), modoAtributos, pedida,
                                        recibida))
                return false;
            verificaExistencia = false;
        }
        if (verificaExistencia && EstatusPedido != QLatin1String("C") &&
            Txt(*DMComun->DataTipoMov, "tipo_movim").trimmed() == QLatin1String("S")) {
            // VerificaExistenciaPedido adds up the grid's rows, so the new code and quantity have
            // to be in the line before it runs. The Previo columns are left alone, because the
            // component sums are scaled from them.
            g.Edit();
            Fija(g, "Codigo", llave);
            Fija(g, recibe ? "CantidadRecibeSurte" : "Cantidad", recibe ? recibida : pedida);
            g.Post();
            valido = VerificaExistenciaPedido(llave, existencia);
        }
    }

    g.Edit();
    if (valido) {
        const data::DataSet& art = pre ? *pre->Articulos : *DMComun->DataArticulos;
        QString estatusProvedor = QStringLiteral("N");
        // An order without a supplier takes the status from the article's own supplier.
        const QString provedor = CodProvedor.trimmed().isEmpty() ? Txt(art, "cod_provedor")
                                                                 : CodProvedor;
        if (pre) {
            const int fila = pre->Costo(provedor, codigo, QString());
            if (fila >= 0)
                estatusProvedor =
                    pre->Costos->RowValue(fila, pre->Costos->FieldByName("estatus").Index()).toString();
        } else {
            DMComun->EstatusCostoProvedor(provedor, codigo, estatusProvedor);
            DMComun->LocalizaArticulo(codigo, QString(), QString(), error);
        }
        // Discount and bonus were agreed for the earlier article, so they survive just while the
        // code stays the same and are otherwise set to zero.
        const bool sinCambioCodigo = llave == previo;
        Fija(g, "EstatusProvedor", estatusProvedor.isEmpty() ? QStringLiteral("N") : estatusProvedor);
        Fija(g, "Codigo", llave);
        // Making CodigoPrevio equal to Codigo is what marks the line as accepted for
        // RenglonRechazado.
        Fija(g, "CodigoPrevio", llave);
        Fija(g, "Cantidad", pedida);
        Fija(g, "CantidadPrevia", pedida);
        Fija(g, "CantidadRecibeSurte", recibida);
        Fija(g, "CantidadRecibeSurtePrevia", recibida);
        Fija(g, "Precio", costo);
        Fija(g, "PrecioPrevio", costo);
        Fija(g, "Descripcion", Txt(art, "descripcion_larga"));
        Fija(g, "cod_iva", Txt(art, "cod_iva"));
        Fija(g, "cod_ieps", Txt(art, "cod_ieps"));
        // mayúsculas: bandera de una letra
        Fija(g, "Tiene_componentes", Txt(art, "tiene_componentes").trimmed().toUpper());
        Fija(g, "CodDepto", Txt(art, "cod_cate1"));
        Fija(g, "CodCate4", Txt(art, "cod_cate4"));
        Fija(g, "PideSeries", Txt(art, "pide_numero_serie"));
        Fija(g, "PtjeIva", ptjeIva);
        Fija(g, "PtjeIeps", ptjeIeps);
        Fija(g, "que_promocion", QString());
        const double descuento = sinCambioCodigo ? Num(g, "Descuento") : 0;
        const double bonificacion = sinCambioCodigo ? Num(g, "Bonificacion") : 0;
        Fija(g, "Descuento", descuento);
        Fija(g, "DescuentoPrevio", descuento);
        Fija(g, "Bonificacion", bonificacion);
        Fija(g, "BonificacionPrevia", bonificacion);
        Fija(g, "IdAtributoPrevio", Ent(g, "IdAtributo"));
        Fija(g, "ProvedorMasBarato", masBarato);
        Fija(g, "ProvedorSurteArticulo", surte);
        Fija(g, "Existencia", existencia);
        // An order in status C keeps the sale price stored in its line. The present price is taken
        // there only when the line has none.
        if (EstatusPedido != QLatin1String("C") || Num(g, "PrecioVenta") == 0)
            Fija(g, "PrecioVenta", precioVenta);
        Fija(g, "TipoUnidades", Txt(art, EsEntrada() ? "udes_entrada" : "udes_salida"));
        if (TieneComponentes(Txt(art, "tiene_componentes"))) {
            if (Ent(g, "Id_componente") == 0 || recargaComponentes) {
                // The order counts: the old group is deleted while the line still holds its
                // number, then the new number is set, then the rows are loaded. The load also
                // reads the code and quantity written above.
                BorraComponentesRenglon(Ent(g, "Id_componente"));
                Fija(g, "Id_componente", ++ContadorComponentes);
                CargaComponentesRenglon();
            }
        } else {
            Fija(g, "Id_componente", 0);
        }
        Fija(g, "Total", CalculaTotalRenglonPedido());
        const bool conCategorias = !Txt(art, "cod_subcate1").trimmed().isEmpty() ||
                                   !Txt(art, "cod_subcate2").trimmed().isEmpty();
        Fija(g, "ConAtributos", conCategorias && a1.isEmpty() && a2.isEmpty());
        RenglonModificado = cambio || !sinCambioCodigo;
    } else {
        // a code refused stays in its cell as typed, to be mended: the line
        // is refused again until it is, and no save stores it; only a code
        // already on another line (its quantity added there) goes back
        if (duplicado > 0)
            Fija(g, "Codigo", previo);
        // The amounts go back to the last accepted ones: a quantity changed from 3 to 5 and
        // refused is 3 again. The total is worked out after them for that reason.
        Fija(g, "Cantidad", Num(g, "CantidadPrevia"));
        Fija(g, "CantidadRecibeSurte", Num(g, "CantidadRecibeSurtePrevia"));
        Fija(g, "Precio", Num(g, "PrecioPrevio"));
        Fija(g, "Descuento", Num(g, "DescuentoPrevio"));
        Fija(g, "Bonificacion", Num(g, "BonificacionPrevia"));
        Fija(g, "IdAtributo", Ent(g, "IdAtributoPrevio"));
        Fija(g, "Total", CalculaTotalRenglonPedido());
    }
    g.Post();
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);

    if (duplicado > 0 && preguntaAgregar) {
        g.SetRecNo(duplicado);
        double monto = 0;
        if (PideMontoCatalogos(Txt(g, "Descripcion"), QStringLiteral("Agregar Cantidad ?"), monto,
                               0, 1000000)) {
            g.Edit();
            Fija(g, "Cantidad", Num(g, "Cantidad") + monto);
            // The amount is added to both quantities so that the line does not look changed
            // afterwards: 4 plus 3 leaves 7 in each.
            Fija(g, "CantidadPrevia", Num(g, "CantidadPrevia") + monto);
            Fija(g, "Total", CalculaTotalRenglonPedido());
            g.Post();
        }
        g.Last();
    }
    if (cambio || duplicado > 0)
        CalculaSubtotalPedido();
    // A duplicate returns false even when its quantity was added to the other line, because the
    // line just typed was not accepted.
    return valido;
}
