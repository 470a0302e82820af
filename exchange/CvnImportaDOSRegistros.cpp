// The record appliers of the old system's catalogue files.
#include <cmath>
#include <utility>

#include "core/datamodule/CvnDMComun.h"
#include "core/security/CvnClaves.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "exchange/CvnCamposFijos.h"
#include "exchange/CvnImportaDOS.h"
#include "exchange/CvnImportaDOSInterno.h"
#include "exchange/CvnTextosIntercambio.h"
#include "platform/data/Cursor.h"
#include "platform/data/Sql.h"

namespace importa {

using namespace dos;

namespace {

// Applies one fixed-width record of a catalogue file to the database, choosing the handler by the
// record's type character. A handler cuts its fields out of a.linea by position and width, builds
// key and value lists of column names with quoted values, looks up whether the row exists, and
// then changes, adds or deletes it. Read and write errors gather in a.c, which also takes the
// messages about refused records, and a.actualizados counts the records that took effect. The
// article record leaves its result in a.escrito so that a price record coming right after it can
// skip the reads; AplicaRegistroDOS empties that before each record.
QString C(const TArchivoDOS& a, int p, int l) { return CampoDOS(a.linea, p, l); }
// The raw text is for the key splitter and the number and date readers, and for callers that trim
// and cut the field themselves.
QString R(const TArchivoDOS& a, int p, int l) { return campos::Crudo(a.linea, p, l); }
// The last argument goes to the number reader and is 2 unless given: stock quantities pass 3 and
// the exchange rate passes 4.
double N(const TArchivoDOS& a, int p, int l, int d = 2) { return LeeNumeroDOS(R(a, p, l), d); }
int E(const TArchivoDOS& a, int p, int l) { return LeeEnteroDOS(R(a, p, l)); }
QDate F(const TArchivoDOS& a, int p, int l) { return LeeFechaDOS(R(a, p, l)); }

// A switch is on only when its value, trimmed and in capitals, is exactly S. Blank or other text
// counts as off, and the callers then leave the columns it governs out of the write.
bool Interruptor(TCorrida& c, const char* columna)
{
    return c.General(QLatin1String(columna)).trimmed().toUpper() == QLatin1String("S");
}

// A stock row is identified by article, both attributes and branch. With both attributes blank the
// same key names the base row that Articulo and Precios keep for an article with attributes.
TValores LlaveExistencia(const TLlave& k, const QString& sucursal)
{
    return {{QStringLiteral("cod_articulo"), data::Quote(k.codigo)},
            {QStringLiteral("cod_atributo1"), data::Quote(k.atributo1)},
            {QStringLiteral("cod_atributo2"), data::Quote(k.atributo2)},
            {QStringLiteral("sucursal"), data::Quote(sucursal)}};
}

// The deletions are chained with &&, so the first failure stops the rest and the record is not
// counted. The tables are matched differently: the stock row by its full key, variable prices by
// article and branch, the others by article code alone.
void BorraArticuloDOS(TArchivoDOS& a, const TLlave& k)
{
    TCorrida& c = a.c;
    const QString cod = data::Quote(k.codigo);
    const bool ok =
        c.Borra(QStringLiteral("articulos_maestro"), QStringLiteral(" WHERE cod_articulo = ") + cod)
        && c.Borra(QStringLiteral("articulos_existencias"), Donde(LlaveExistencia(k, gSucursal)))
        && c.Borra(QStringLiteral("articulos_componentes"), QStringLiteral(" WHERE cod_articulo_base = ") + cod)
        && c.Borra(QStringLiteral("articulos_precios_variables"),
                   QStringLiteral(" WHERE cod_articulo = ") + cod + QStringLiteral(" AND sucursal = ") + data::Quote(gSucursal))
        && c.Borra(QStringLiteral("articulos_series"), QStringLiteral(" WHERE cod_articulo = ") + cod)
        && c.Borra(QStringLiteral("provedores_costos"), QStringLiteral(" WHERE cod_articulo_base = ") + cod)
        && (!gEsFarmacia || c.Borra(QStringLiteral("articulos_genericos"), QStringLiteral(" WHERE cod_articulo = ") + cod));
    // Without gEsFarmacia the generics table is not touched and its step counts as done, so the
    // record is still counted.
    if (ok)
        ++a.actualizados;
}

// Deletion of an article record: refused while this branch holds stock.
void BorraDOS(TArchivoDOS& a, const TLlave& k)
{
    TCorrida& c = a.c;
    QVariantList e;
    // The article and its stock row in this branch must both be found. Otherwise the deletion ends
    // here with no message and nothing counted.
    if (!Hay(c, QStringLiteral("articulos_maestro"), {{QStringLiteral("cod_articulo"), data::Quote(k.codigo)}})
        || !Fila(c, QStringLiteral("select existencia from articulos_existencias") + Donde(LlaveExistencia(k, gSucursal)), e))
        return;
    // Stock is compared in whole thousandths to ignore floating-point residue: 0.0004 gives 0.4,
    // which rounds to 0 and lets the deletion go on, while 0.001 gives 1 and refuses it. Negative
    // stock refuses it too.
    if (std::round(e[0].toDouble() * 1000) != 0) {
        // The bare article code stands in the message when there is no data module to join it with
        // its attributes.
        QString llave = k.codigo;
        if (DMComun)
            DMComun->UneLlaveArticulo(k.codigo, k.atributo1, k.atributo2, llave);
        c.Memo(QStringLiteral("No se permite eliminar artículo ") + llave + QStringLiteral(" Suc. ") + gSucursal
               + QStringLiteral(". Tiene existencia"));
        return;
    }
    BorraArticuloDOS(a, k);
}

// Record '2': the article and this branch's stock row.
void Articulo(TArchivoDOS& a)
{
    TCorrida& c = a.c;
    // The 15-character field holds the article code and its two attributes together. The master
    // row is keyed by the code alone, the stock row by all three parts.
    const TLlave k = Llave(R(a, 6, 15));
    const TValores llaveM{{QStringLiteral("cod_articulo"), data::Quote(k.codigo)}};
    const TValores llaveE = LlaveExistencia(k, gSucursal);
    QVariantList m, e;
    // The stored tax codes are read because they stay in force when the record's department is not
    // found further down.
    const bool hayM = Fila(c, QStringLiteral("select cod_iva, cod_ieps from articulos_maestro") + Donde(llaveM), m);
    // its price too, for the price line that follows
    bool hayE = Fila(c, QStringLiteral("select precio_venta from articulos_existencias") + Donde(llaveE), e);
    TValores dondeE = llaveE;
    bool mueveFila = false;
    const QString barras = C(a, 93, 20);
    // A barcode can lead to an existing stock row when the key is unknown in both tables. That row
    // is then moved to the new key instead of adding a second one with the same barcode. A blank
    // barcode is left out, as it would match rows that have none.
    if (!hayM && !hayE && !barras.isEmpty()) {
        QVariantList b;
        if (Fila(c, QStringLiteral("select cod_articulo, cod_atributo1, cod_atributo2 from articulos_existencias where sucursal = ")
                        + data::Quote(gSucursal) + QStringLiteral(" and cod_barras = ") + data::Quote(barras),
                 b)) {
            // From here dondeE holds the key the row has now, while llaveE holds the key it will
            // get.
            dondeE = LlaveExistencia({b[0].toString(), b[1].toString(), b[2].toString()}, gSucursal);
            hayE = mueveFila = true;
        }
    }
    // A failed read looks the same as a row not found, so the error has to be checked before hayM
    // and hayE decide between changing and adding.
    if (!c.error.isEmpty())
        return;
    const QString cate1 = C(a, 57, 6);
    QString alterno = C(a, 113, 6);
    QVariantList otro;
    // An alternate code that another article already has is blanked and the rest of the record
    // still goes in. The record's own article is excluded from the search, so importing it again
    // keeps its alternate code.
    if (!alterno.isEmpty()
        && Fila(c, QStringLiteral("select cod_articulo from articulos_maestro where cod_alterno = ") + data::Quote(alterno)
                       + QStringLiteral(" and cod_articulo <> ") + data::Quote(k.codigo),
                otro))
        alterno.clear();
    QString iva = hayM ? m[0].toString().trimmed() : QString(), ieps = hayM ? m[1].toString().trimmed() : QString();
    // The department's taxes win over the stored ones. If it is not found, a known article keeps
    // its codes and a new one goes to the tax check with blank codes.
    if (const TDepartamentoDOS d = Departamento(a, cate1); d.hay) {
        iva = d.iva.trimmed();
        ieps = d.ieps.trimmed();
    }
    TValores maestro{{QStringLiteral("descripcion_corta"), data::Quote(C(a, 21, 30))},
                     {QStringLiteral("cod_provedor"), data::Quote(C(a, 51, 6))},
                     {QStringLiteral("cod_cate1"), data::Quote(cate1)},
                     {QStringLiteral("cod_cate2"), data::Quote(C(a, 63, 6))},
                     {QStringLiteral("cod_cate3"), data::Quote(C(a, 69, 6))}};
    // Under this profile categories 4 to 6 are left out of the list, so the write does not touch
    // what the row holds there. With no data module they are written.
    if (!(DMComun && DMComun->EsPerfil027()))
        maestro << TValores{{QStringLiteral("cod_cate4"), data::Quote(C(a, 75, 6))},
                            {QStringLiteral("cod_cate5"), data::Quote(C(a, 81, 6))},
                            {QStringLiteral("cod_cate6"), data::Quote(C(a, 87, 6))}};
    // the hundredths as written: 1.15 x 100 is 114.999... in a double
    const int factor = static_cast<int>(std::trunc(RedondeaDecimales(6, N(a, 213, 4) * 100)));
    maestro << TValores{{QStringLiteral("cod_alterno"), data::Quote(alterno)},
                        {QStringLiteral("cod_subcate1"), data::Quote(C(a, 128, 1))},
                        {QStringLiteral("cod_subcate2"), data::Quote(C(a, 129, 1))},
                        {QStringLiteral("cod_iva"), data::Quote(iva)},
                        {QStringLiteral("cod_ieps"), data::Quote(ieps)},
                        {QStringLiteral("udes_entrada"), data::Quote(C(a, 145, 3))},
                        {QStringLiteral("udes_salida"), data::Quote(C(a, 148, 3))},
                        {QStringLiteral("moneda"), data::Quote(C(a, 179, 3))},
                        {QStringLiteral("aparta_paga_todo"), data::Quote(SiVacio(C(a, 182, 1), "N"))},
                        {QStringLiteral("pide_observaciones"), data::Quote(SiVacio(C(a, 183, 1), "N"))},
                        {QStringLiteral("dias_entrega"), data::Quote(E(a, 184, 3))},
                        {QStringLiteral("recicla_existencia"), data::Quote(C(a, 197, 1))},
                        {QStringLiteral("factor_udes_entrada"), data::Quote(factor)}};
    const QString promocion = C(a, 139, 6);
    // A pack holds at least one piece, so a 0 or a negative number in the field is stored as 1.
    const int piezas = std::max(1, E(a, 208, 5));
    TValores existencia{{QStringLiteral("cod_barras"), data::Quote(barras)},
                        {QStringLiteral("cod_promocion"), data::Quote(promocion)},
                        {QStringLiteral("piezas_por_empaque"), data::Quote(piezas)}};
    // Stock is overwritten only when the switch allows it. Otherwise the column is absent from the
    // list and a known row keeps its quantity.
    if (Interruptor(c, "importa_existencia"))
        existencia << qMakePair(QStringLiteral("existencia"), data::Quote(N(a, 187, 10, 3)));
    // The check uses the codes about to be stored and comes before both writes, so a refused
    // record leaves neither a master row nor a stock row behind. An empty answer means the taxes
    // passed.
    const QString falla = ValidaImpuestos(a, iva, ieps, cate1);
    if (!falla.isEmpty()) {
        c.Memo(falla);
        return;
    }
    // The last argument tells whether the row exists, and so whether it is changed or added. The
    // master goes first, and a failure there leaves the stock row alone.
    if (!Graba(c, QStringLiteral("articulos_maestro"), llaveM, maestro, hayM))
        return;
    // For a moved row the old key selects it and the new key columns travel among the values to
    // set. In the other case the key stays the same and hayE decides between changing and adding.
    const bool ok = mueveFila ? Graba(c, QStringLiteral("articulos_existencias"), dondeE, llaveE + existencia, true)
                              : Graba(c, QStringLiteral("articulos_existencias"), llaveE, existencia, hayE);
    if (!ok)
        return;
    // An article with attributes also needs a row with both attributes blank. It is added when
    // missing and left as it is when present. Its barcode is blank, so the search by barcode above
    // cannot pick it.
    if (!k.atributo1.isEmpty()) {
        const TValores base = LlaveExistencia({k.codigo, QString(), QString()}, gSucursal);
        if (!Hay(c, QStringLiteral("articulos_existencias"), base)
            && !Graba(c, QStringLiteral("articulos_existencias"), base,
                      {{QStringLiteral("cod_barras"), data::Quote(QString())},
                       {QStringLiteral("cod_promocion"), data::Quote(promocion)},
                       {QStringLiteral("piezas_por_empaque"), data::Quote(piezas)}},
                      false))
            return;
    }
    // a row moved here by its barcode, or new, has a price not read
    const bool conPrecio = hayE && !mueveFila;
    // Reached only after the writes have succeeded; the earlier returns leave a.escrito empty, and
    // the next price record then reads the database itself.
    a.escrito = {true, k.codigo, k.atributo1, k.atributo2, iva, ieps, cate1, conPrecio, conPrecio ? e[0].toDouble() : 0.0};
    ++a.actualizados;
}

// Record '3': prices and stock values of an existing article. Right after
// the record that stored the article (`escrito`), what that one left is
// taken instead of read again.
void Precios(TArchivoDOS& a, const TArticuloEscritoDOS& escrito)
{
    TCorrida& c = a.c;
    const TLlave k = Llave(R(a, 6, 15));
    const TValores llaveM{{QStringLiteral("cod_articulo"), data::Quote(k.codigo)}};
    // All three key parts must match. Two variants of one article share the taxes but have
    // separate stock rows, so the price of one cannot stand for the other.
    const bool mismo = escrito.hay && escrito.codigo == k.codigo && escrito.atributo1 == k.atributo1
                       && escrito.atributo2 == k.atributo2;
    QVariantList m;
    // These stand in the same order as the columns of the select below, since the tax check takes
    // them from m by index.
    if (mismo)
        m = {escrito.iva, escrito.ieps, escrito.categoria1};
    else if (!Fila(c, QStringLiteral("select cod_iva, cod_ieps, cod_cate1 from articulos_maestro") + Donde(llaveM), m))
        return;
    const TValores llaveE = LlaveExistencia(k, gSucursal);
    QVariantList e;
    // When the article record could not vouch for the price, as with a moved or newly added row,
    // the row is read here under its present key.
    bool hayE = mismo && escrito.conPrecio;
    if (hayE)
        e = {escrito.precio};
    else
        hayE = Fila(c, QStringLiteral("select precio_venta from articulos_existencias") + Donde(llaveE), e);
    // A missing stock row counts as a previous price of 0, so the first price that is not 0 is
    // recorded as a change from 0.
    const double anterior = hayE ? e[0].toDouble() : 0.0;
    const double nuevo = N(a, 81, 10);
    // Blank flags become N, except inventariable, where blank means S. donde_se_vende has no
    // default and is stored as it comes.
    const TValores maestro{{QStringLiteral("descripcion_larga"), data::Quote(C(a, 21, 60))},
                           {QStringLiteral("usa_bascula"), data::Quote(SiVacio(C(a, 131, 1), "N"))},
                           {QStringLiteral("donde_se_vende"), data::Quote(C(a, 132, 1))},
                           {QStringLiteral("tiene_componentes"), data::Quote(intercambio::MayusculasWindows1252(SiVacio(C(a, 133, 1), "N")))},
                           {QStringLiteral("factor_unidades"), data::Quote(E(a, 134, 3))},
                           {QStringLiteral("inventariable"), data::Quote(SiVacio(C(a, 181, 1), "S"))},
                           {QStringLiteral("impide_venta_bajo_costo"), data::Quote(SiVacio(C(a, 184, 1), "N"))},
                           {QStringLiteral("puntos_otorga"), data::Quote(E(a, 195, 5))},
                           {QStringLiteral("traspasable"), data::Quote(SiVacio(C(a, 200, 1), "N"))},
                           {QStringLiteral("pide_numero_serie"), data::Quote(SiVacio(C(a, 201, 1), "N"))}};
    // what the base row of an article with attributes takes too
    TValores comunes{{QStringLiteral("precio_venta"), data::Quote(nuevo)}};
    // Each switch that is off leaves its column out of the list, so an existing row keeps its own
    // cost or date.
    if (Interruptor(c, "importa_costo_entrada"))
        comunes << qMakePair(QStringLiteral("costo_ultima_entrada"), data::Quote(N(a, 91, 10)));
    if (Interruptor(c, "importa_costo_medio"))
        comunes << qMakePair(QStringLiteral("costo_promedio"), data::Quote(N(a, 145, 10)));
    if (Interruptor(c, "importa_fecha_entrada"))
        comunes << qMakePair(QStringLiteral("fecha_ultima_entrada"), data::QuoteDateOr1900(F(a, 155, 8)));
    if (Interruptor(c, "importa_fecha_salida"))
        comunes << qMakePair(QStringLiteral("fecha_ultima_salida"), data::QuoteDateOr1900(F(a, 163, 8)));
    // The copy is taken before the limits, locations and stock are added. Those go to the row of
    // this variant alone, while the base row gets the price, costs and dates.
    TValores existencia = comunes;
    if (Interruptor(c, "importa_max_min_reorden"))
        existencia << TValores{{QStringLiteral("minimo"), data::Quote(N(a, 101, 10))},
                               {QStringLiteral("maximo"), data::Quote(N(a, 111, 10))},
                               {QStringLiteral("reorden"), data::Quote(N(a, 121, 10))}};
    if (Interruptor(c, "importa_localizaciones"))
        existencia << TValores{{QStringLiteral("loc_fisica1"), data::Quote(C(a, 137, 4))},
                               {QStringLiteral("loc_fisica2"), data::Quote(C(a, 141, 4))}};
    if (Interruptor(c, "importa_existencia"))
        existencia << qMakePair(QStringLiteral("existencia"), data::Quote(N(a, 171, 10, 3)));
    // The taxes checked are those the article already has, as this record brings none. A refusal
    // comes before any write, so price and description stay as they were.
    const QString falla =
        ValidaImpuestos(a, m[0].toString().trimmed(), m[1].toString().trimmed(), m[2].toString().trimmed());
    if (!falla.isEmpty()) {
        c.Memo(falla);
        return;
    }
    // The master row is passed as existing because the reads above return early without it. The
    // stock row may still be missing and is then added with these values.
    if (!Graba(c, QStringLiteral("articulos_maestro"), llaveM, maestro, true)
        || !Graba(c, QStringLiteral("articulos_existencias"), llaveE, existencia, hayE))
        return;
    // The base row follows the price of the latest variant imported. For variants priced 10 and
    // then 12, it ends at 12.
    if (!k.atributo1.isEmpty()) {
        const TValores base = LlaveExistencia({k.codigo, QString(), QString()}, gSucursal);
        TValores campos = comunes;
        const bool hayBase = Hay(c, QStringLiteral("articulos_existencias"), base);
        // The blank barcode is given only to a base row being added; an existing one keeps the
        // barcode it has.
        if (!hayBase)
            campos << qMakePair(QStringLiteral("cod_barras"), data::Quote(QString()));
        if (!Graba(c, QStringLiteral("articulos_existencias"), base, campos, hayBase))
            return;
    }
    // A change to 0 is stored but not recorded: 20 to 25 is recorded, 20 to 0 is not, and 20 to 20
    // is no change.
    if (nuevo != anterior && nuevo != 0)
        RegistraCambioPreciosDetalle(c, k.codigo, k.atributo1, k.atributo2, nuevo, anterior);
    // the stock row now holds the new price, inserted or not
    a.escrito = {true, k.codigo, k.atributo1, k.atributo2, m[0].toString(), m[1].toString(), m[2].toString(), true, nuevo};
    ++a.actualizados;
}

// Record '4': a kit's component.
void Componente(TArchivoDOS& a)
{
    TCorrida& c = a.c;
    // The kit is known by its article code alone, so the field is cut to the code's length and
    // what follows is dropped. The second trim removes the padding between a short code and that
    // cut. The component keeps its attributes through Llave.
    const QString base = R(a, 6, 15).trimmed().left(gLongitudCodArticuloDOS).trimmed();
    const TLlave k = Llave(R(a, 21, 15));
    const TValores llave{{QStringLiteral("cod_articulo_base"), data::Quote(base)},
                         {QStringLiteral("cod_componente"), data::Quote(k.codigo)},
                         {QStringLiteral("cod_compo_atributo1"), data::Quote(k.atributo1)},
                         {QStringLiteral("cod_compo_atributo2"), data::Quote(k.atributo2)}};
    const bool hay = Hay(c, QStringLiteral("articulos_componentes"), llave);
    // Deletion comes before the check of the component's article, so a kit line can be removed
    // even when that article no longer exists.
    if (a.Borra()) {
        if (hay && c.Borra(QStringLiteral("articulos_componentes"), Donde(llave)))
            ++a.actualizados;
        return;
    }
    if (!Hay(c, QStringLiteral("articulos_maestro"), {{QStringLiteral("cod_articulo"), data::Quote(k.codigo)}})) {
        // The fixed text takes 21 of the 41 characters, which leaves 20 for the component code.
        c.Memo((QStringLiteral("No existe componente ") + k.codigo).left(41));
        return;
    }
    if (Graba(c, QStringLiteral("articulos_componentes"), llave,
              {{QStringLiteral("cantidad"), data::Quote(N(a, 36, 10))}, {QStringLiteral("precio"), data::Quote(N(a, 46, 10))}}, hay))
        ++a.actualizados;
}

// Record '5': a variable price of a customer or a customer group.
void PrecioVariable(TArchivoDOS& a)
{
    TCorrida& c = a.c;
    // Other operations are passed over with no message and no count, so this record does not
    // delete prices.
    if (a.operacion != QLatin1Char('1') && a.operacion != QLatin1Char('3'))
        return;
    const TLlave k = Llave(R(a, 6, 15));
    // The sign tells who the price is for: zero or more is a customer number, a negative value is
    // a customer group.
    const int quien = LeeEnteroDOS(R(a, 21, 10));
    const double minima = LeeCantidadDOS(R(a, 31, 9));
    QVariantList m;
    if (!Fila(c, QStringLiteral("select cod_iva, cod_ieps, cod_cate1 from articulos_maestro where cod_articulo = ")
                     + data::Quote(k.codigo),
              m)) {
        // A read that failed also lands here, so the message that the article does not exist is
        // written only when there was no error.
        if (c.error.isEmpty())
            c.Memo(QStringLiteral("No existe articulo ") + k.codigo + QStringLiteral(" para precio variable"));
        return;
    }
    const QString falla =
        ValidaImpuestos(a, m[0].toString().trimmed(), m[1].toString().trimmed(), m[2].toString().trimmed());
    if (!falla.isEmpty()) {
        c.Memo(falla);
        return;
    }
    // 15 gives customer 15 and group 0, and -4 gives customer 0 and group 4. With 0 both numbers
    // are 0.
    const int cliente = quien >= 0 ? quien : 0, grupo = quien >= 0 ? 0 : -quien;
    // The branch goes in twice, once for the price and once for the customer. These seven columns
    // do not yet single out a row, as one customer can have several quantity ranges.
    TValores llave{{QStringLiteral("cod_articulo"), data::Quote(k.codigo)},
                   {QStringLiteral("cod_atributo1"), data::Quote(k.atributo1)},
                   {QStringLiteral("cod_atributo2"), data::Quote(k.atributo2)},
                   {QStringLiteral("sucursal"), data::Quote(gSucursal)},
                   {QStringLiteral("num_cliente"), data::Quote(cliente)},
                   {QStringLiteral("num_grupo_clientes"), data::Quote(grupo)},
                   {QStringLiteral("suc_cliente"), data::Quote(gSucursal)}};
    QVariantList v;
    // The range is matched by the record's minimum falling inside it, not by equal limits. A
    // stored range of 1 to 10 is found by a record starting at 5, and is then rewritten with the
    // record's own limits.
    const bool hay = Fila(c, QStringLiteral("select cantidad_minima, precio_venta from articulos_precios_variables") + Donde(llave)
                                 + QStringLiteral(" and cantidad_minima <= ") + data::Quote(minima)
                                 + QStringLiteral(" and cantidad_maxima >= ") + data::Quote(minima),
                          v);
    // A failed read would leave hay false and add a second range, so the record stops here.
    if (!c.error.isEmpty())
        return;
    const double anterior = hay ? v[1].toDouble() : 0.0;
    const double nuevo = N(a, 49, 10);
    // A blank date is replaced before it is joined with the time, so the reader gets a full date
    // of eight digits.
    QString dia = R(a, 69, 8).trimmed();
    if (dia.isEmpty())
        dia = QStringLiteral("19000101");
    TValores campos{{QStringLiteral("cantidad_minima"), data::Quote(minima)},
                    {QStringLiteral("cantidad_maxima"), data::Quote(LeeCantidadDOS(R(a, 40, 9)))},
                    {QStringLiteral("precio_venta"), data::Quote(nuevo)},
                    {QStringLiteral("proximo_precio"), data::Quote(N(a, 59, 10))},
                    {QStringLiteral("fecha_hora_nuevo_precio"), data::QuoteDateTimeOr1900(LeeFechaHoraDOS(dia, R(a, 77, 4)))},
                    {QStringLiteral("cod_promocion"), data::Quote(C(a, 81, 6))}};
    // The stored minimum completes the key, so the update touches the range just found and not the
    // customer's other ones. It must be the old value: in the example above the key says 1 while
    // the new fields say 5.
    if (hay)
        llave << qMakePair(QStringLiteral("cantidad_minima"), data::Quote(v[0].toDouble()));
    // A new range is keyed by the seven columns alone, because its minimum comes with the fields.
    if (!Graba(c, QStringLiteral("articulos_precios_variables"), hay ? llave : llave.mid(0, 7), campos, hay))
        return;
    // Here a change to 0 is recorded as well, unlike in Precios.
    if (nuevo != anterior)
        RegistraCambioPreciosDetalle(c, k.codigo, k.atributo1, k.atributo2, nuevo, anterior);
    ++a.actualizados;
}

// A plain catalogue row: deleted, or changed / added with its fields.
void Catalogo(TArchivoDOS& a, const QString& tabla, const TValores& llave, const TValores& campos)
{
    TCorrida& c = a.c;
    const bool hay = Hay(c, tabla, llave);
    // Without this stop a failed lookup would pass for a missing row, and the record would go on
    // to be added.
    if (!c.error.isEmpty())
        return;
    // Deleting a row that does not exist writes nothing and is not counted, and the fields passed
    // in are ignored.
    if (a.Borra()) {
        if (hay && c.Borra(tabla, Donde(llave)))
            ++a.actualizados;
        return;
    }
    if (Graba(c, tabla, llave, campos, hay))
        ++a.actualizados;
}

// The one-character code is put in capitals here and in Categoria alike, so a category finds its
// definition whatever the case in the file.
void Definicion(TArchivoDOS& a)
{
    Catalogo(a, QStringLiteral("categorias_definicion"), {{QStringLiteral("cod_definicion"), data::Quote(intercambio::MayusculasWindows1252(C(a, 6, 1)))}},
             {{QStringLiteral("descripcion"), data::Quote(C(a, 7, 15))}});
}

// The record brings tax percentages while the table keeps tax codes, so each rate is looked up
// before the row is written.
void Categoria(TArchivoDOS& a)
{
    TCorrida& c = a.c;
    TValores campos{{QStringLiteral("descripcion"), data::Quote(C(a, 13, 30))}};
    // A deletion needs just the key, so the rates are not looked up and cannot hold it back.
    if (!a.Borra()) {
        QString codigo;
        // A rate with no matching code leaves its column out, and a known row keeps the code it
        // had. A VAT rate of 0 is looked up like any other, while an IEPS of 0 is not.
        if (BuscaImpuestoPorcentaje(c, QLatin1Char('I'), N(a, 43, 4), codigo))
            campos << qMakePair(QStringLiteral("cod_iva"), data::Quote(codigo));
        const double ieps = N(a, 47, 5);
        if (ieps > 0 && BuscaImpuestoPorcentaje(c, QLatin1Char('E'), ieps, codigo))
            campos << qMakePair(QStringLiteral("cod_ieps"), data::Quote(codigo));
        // An error or a rejection noted in the run stops the record before it writes.
        if (!c.error.isEmpty() || !c.rechazados.isEmpty())
            return;
    }
    campos << TValores{{QStringLiteral("cod_promocion"), data::Quote(C(a, 52, 6))},
                       {QStringLiteral("requiere_clave"), data::Quote(C(a, 58, 1))},
                       {QStringLiteral("cuenta_ingresos"), data::Quote(C(a, 59, 12))},
                       {QStringLiteral("cuenta_compras"), data::Quote(C(a, 71, 12))}};
    Catalogo(a, QStringLiteral("categorias_maestro"),
             {{QStringLiteral("cod_definicion"), data::Quote(intercambio::MayusculasWindows1252(C(a, 6, 1)))},
              {QStringLiteral("cod_categoria"), data::Quote(C(a, 7, 6))}},
             campos);
    // the departments read before may be this one
    a.departamentos.clear();
}

void Proveedor(TArchivoDOS& a)
{
    // Each entry gives a column, its start and its width, and each field begins where the one
    // before ends: 12 + 30 = 42, 42 + 30 = 72. Changing a width means moving every entry after it.
    static const struct {
        const char* columna;
        int desde, largo;
    } kCampos[] = {{"nombre", 12, 30},   {"direccion", 42, 30},     {"colonia", 72, 20},   {"ciudad", 92, 20},
                   {"cod_postal", 112, 5}, {"telefono", 117, 20},  {"cuenta_poliza", 137, 12},
                   {"id_negocio", 149, 7}, {"rfc", 156, 15},       {"contacto1", 171, 60}, {"contacto2", 231, 60},
                   {"fax", 291, 15},       {"email", 306, 40},     {"tiempo_entrega", 346, 15}};
    TValores campos;
    for (const auto& k : kCampos)
        campos << qMakePair(QString::fromLatin1(k.columna), data::Quote(C(a, k.desde, k.largo)));
    Catalogo(a, QStringLiteral("provedores_maestro"), {{QStringLiteral("cod_provedor"), data::Quote(C(a, 6, 6))}}, campos);
}

void Promocion(TArchivoDOS& a)
{
    TCorrida& c = a.c;
    const QString codigo = C(a, 6, 6);
    const TValores llave{{QStringLiteral("cod_promocion"), data::Quote(codigo)}};
    // estado: proceso: a table of texts, never written
    static const char* kSelectores[] = {"cod_artic", "cod_prove", "cod_cate1", "cod_cate2",
                                        "cod_cate3", "cod_cate4", "cod_cate5", "cod_cate6"};
    // The selectors are read before the row is deleted, because cancelling the promotion needs to
    // know which articles it covered and they are gone afterwards.
    if (a.Borra()) {
        QVariantList f;
        if (!Fila(c, QStringLiteral("select cod_artic, cod_prove, cod_cate1, cod_cate2, cod_cate3, cod_cate4, cod_cate5, "
                                    "cod_cate6 from promociones")
                         + Donde(llave),
                  f))
            return;
        if (!c.Borra(QStringLiteral("promociones"), Donde(llave)))
            return;
        // The values keep the order of kSelectores, the same as in an applied promotion, so both
        // kinds can be read by position.
        TPromocionPendiente p{QStringLiteral("Cancelar"), codigo, {}, 0};
        for (const QVariant& v : std::as_const(f))
            p.valores << v.toString().trimmed();
        c.Promocion(p);
        ++a.actualizados;
        return;
    }
    // The article selector is 15 characters wide and the other seven are 6, so they run without
    // gaps from 56 up to the percentage at 113. Both arrays go in step with kSelectores.
    const int desdes[] = {56, 71, 77, 83, 89, 95, 101, 107};
    const int largos[] = {15, 6, 6, 6, 6, 6, 6, 6};
    TValores campos{{QStringLiteral("descripcion"), data::Quote(C(a, 12, 20))},
                    {QStringLiteral("fecha_hora_inicio"), data::QuoteDateTimeOr1900(LeeFechaHoraDOS(R(a, 32, 8), R(a, 48, 4)))},
                    {QStringLiteral("fecha_hora_fin"), data::QuoteDateTimeOr1900(LeeFechaHoraDOS(R(a, 40, 8), R(a, 52, 4)))}};
    TPromocionPendiente p{QStringLiteral("Aplicar"), codigo, {}, 0};
    // Each selector goes both to the stored row and to the pending promotion, so the two cannot
    // differ.
    for (int i = 0; i < 8; ++i) {
        const QString v = C(a, desdes[i], largos[i]);
        campos << qMakePair(QString::fromLatin1(kSelectores[i]), data::Quote(v));
        p.valores << v;
    }
    campos << TValores{{QStringLiteral("porcentaje"), data::Quote(N(a, 113, 10))},
                       {QStringLiteral("importe"), data::Quote(N(a, 123, 10))},
                       {QStringLiteral("cuantos_gratis"), data::Quote(E(a, 133, 3))},
                       {QStringLiteral("cantidad_origen"), data::Quote(E(a, 136, 3))},
                       {QStringLiteral("cantidad_destino"), data::Quote(E(a, 139, 3))},
                       {QStringLiteral("articulo_destino"), data::Quote(C(a, 142, 15))},
                       {QStringLiteral("aplica_borra"), data::Quote(C(a, 157, 1))},
                       {QStringLiteral("precio_minimo"), data::Quote(N(a, 158, 10))}};
    // Catalogo returns nothing, so a rise in the counter is the sign that the row was written. A
    // promotion whose write failed is not handed on to be applied.
    const int antes = a.actualizados;
    Catalogo(a, QStringLiteral("promociones"), llave, campos);
    if (a.actualizados > antes)
        c.Promocion(p);
}

void Pago(TArchivoDOS& a)
{
    const QString codigo = C(a, 6, 3);
    // The code is compared in capitals, so any mix of case is recognised. A change to this payment
    // still goes through.
    if (a.Borra() && codigo.toUpper() == QLatin1String("EFE"))
        return;   // cash is never deleted
    // A rate of 0 or less is replaced by 1, which leaves amounts as they are, so a zero rate is
    // never stored.
    double tipoCambio = N(a, 116, 10, 4);
    if (tipoCambio <= 0)
        tipoCambio = 1;
    const QString saldos = C(a, 167, 1);
    // The positions leave gaps, such as 39 to 41 and 45 to 64, which are not read; the starts
    // cannot be worked out by adding up widths. In afecta_saldos an S is stored as 1 and other
    // values as they come.
    Catalogo(a, QStringLiteral("pagos"), {{QStringLiteral("cod_pago"), data::Quote(codigo)}},
             {{QStringLiteral("descripcion"), data::Quote(C(a, 9, 30))},
              {QStringLiteral("orden_despliegue"), data::Quote(E(a, 42, 3))},
              {QStringLiteral("max_ptje_cambio"), data::Quote(N(a, 65, 10))},
              {QStringLiteral("pide_numero_doc"), data::Quote(C(a, 75, 1))},
              {QStringLiteral("pide_clave"), data::Quote(C(a, 76, 1))},
              {QStringLiteral("pide_valida_doc"), data::Quote(C(a, 77, 1))},
              {QStringLiteral("pide_autorizacion"), data::Quote(C(a, 78, 1))},
              {QStringLiteral("puede_dar_cambio"), data::Quote(C(a, 79, 1))},
              {QStringLiteral("cambia_documentos"), data::Quote(C(a, 80, 1))},
              {QStringLiteral("pide_lectura_banda"), data::Quote(C(a, 81, 1))},
              {QStringLiteral("imprime_voucher"), data::Quote(C(a, 82, 1))},
              {QStringLiteral("num_digitos_doc"), data::Quote(E(a, 102, 2))},
              {QStringLiteral("num_digitos_autoriza"), data::Quote(E(a, 104, 2))},
              {QStringLiteral("limite_pago"), data::Quote(N(a, 106, 10))},
              {QStringLiteral("tipo_cambio"), data::Quote(tipoCambio)},
              {QStringLiteral("cuenta_poliza"), data::Quote(C(a, 155, 12))},
              {QStringLiteral("afecta_saldos"), data::Quote(saldos == QLatin1String("S") ? QStringLiteral("1") : saldos)},
              {QStringLiteral("puntos_otorga"), data::Quote(C(a, 169, 8))},
              {QStringLiteral("comision_bancaria"), data::Quote(N(a, 177, 10))}});
}

void GrupoClientes(TArchivoDOS& a)
{
    TValores campos{{QStringLiteral("nombre"), data::Quote(C(a, 16, 30))},
                    {QStringLiteral("limite_unidades"), data::Quote(E(a, 46, 5))},
                    {QStringLiteral("limite_importe"), data::Quote(N(a, 51, 10))}};
    // The six categories are pairs of 15 characters, 5 for units and 10 for the amount. The first
    // pair starts at 61 and 66, the second at 76 and 81, the sixth at 136 and 141.
    for (int n = 1; n <= 6; ++n) {
        campos << qMakePair(QStringLiteral("limite_udes_categ%1").arg(n), data::Quote(E(a, 61 + 15 * (n - 1), 5)));
        campos << qMakePair(QStringLiteral("limite_impo_categ%1").arg(n), data::Quote(N(a, 66 + 15 * (n - 1), 10)));
    }
    Catalogo(a, QStringLiteral("clientes_grupos"), {{QStringLiteral("num_grupo"), data::Quote(E(a, 6, 10))}}, campos);
}

void CostoProveedor(TArchivoDOS& a)
{
    TCorrida& c = a.c;
    // Costs are kept per article without its attributes, so the field is cut to the code just as
    // Componente does for the kit.
    const QString articulo = R(a, 6, 15).trimmed().left(gLongitudCodArticuloDOS).trimmed();
    const QString provedor = C(a, 21, 6);
    // The article must exist to store a cost, but not to delete one. As elsewhere, the message is
    // kept for a true absence and not for a failed read.
    if (!a.Borra() && !Hay(c, QStringLiteral("articulos_maestro"), {{QStringLiteral("cod_articulo"), data::Quote(articulo)}})) {
        if (c.error.isEmpty())
            c.Memo(QStringLiteral("No existe articulo ") + articulo + QStringLiteral(" para costo de provedor ") + provedor);
        return;
    }
    Catalogo(a, QStringLiteral("provedores_costos"),
             {{QStringLiteral("cod_articulo_base"), data::Quote(articulo)}, {QStringLiteral("cod_provedor"), data::Quote(provedor)}},
             {{QStringLiteral("ultimo_costo"), data::Quote(N(a, 27, 10))},
              {QStringLiteral("cod_articulo_provedor"), data::Quote(C(a, 37, 8))}});
}

// One record type serves two tables: E goes to the users and G to the groups, both keyed by the
// same two characters.
void Usuario(TArchivoDOS& a)
{
    TCorrida& c = a.c;
    const QString clave = C(a, 6, 2);
    const QString tipo = intercambio::MayusculasWindows1252(C(a, 47, 1));
    if (tipo == QLatin1String("E")) {
        TValores campos;
        // A deletion carries no fields, so the password is not hashed and a hashing failure cannot
        // stop it.
        if (!a.Borra()) {
            // the password is kept as its hash only
            const QString cifrada = CifraClaveUsuario(C(a, 66, 8));
            // An empty hash means the hashing failed. The whole record is dropped, so a user is
            // never stored with an empty password and a known one keeps the old.
            if (cifrada.isEmpty()) {
                c.Memo(QStringLiteral("No se pudo cifrar la clave del usuario ") + clave);
                return;
            }
            // The status is set to A on each import, also for a user who had another one.
            campos = {{QStringLiteral("nombre"), data::Quote(C(a, 15, 30))},
                      {QStringLiteral("grupo"), data::Quote(C(a, 45, 2))},
                      {QStringLiteral("estatus"), data::Quote(QStringLiteral("A"))},
                      {QStringLiteral("porcentaje_comision"), data::Quote(N(a, 48, 10))},
                      {QStringLiteral("fecha_expira"), data::QuoteDateOr1900(F(a, 58, 8))},
                      {QStringLiteral("clave_secreta"), data::Quote(cifrada)}};
        }
        Catalogo(a, QStringLiteral("fun_usuarios"), {{QStringLiteral("clave_usuario"), data::Quote(clave)}}, campos);
        return;
    }
    // Unknown types are passed over unless the record is a deletion, which goes to the groups
    // whenever the type is not E.
    if (tipo != QLatin1String("G") && !a.Borra())
        return;
    Catalogo(a, QStringLiteral("fun_grupos"), {{QStringLiteral("clave_grupo"), data::Quote(clave)}},
             {{QStringLiteral("descripcion"), data::Quote(C(a, 15, 30))}});
}

} // namespace

// Declared outside the unnamed namespace, so it has external linkage, unlike the other handlers
// here.
void ClienteDOS(TArchivoDOS& a);

// Records must come in file order for the price shortcut to work. In the sequence 2, 3 the price
// record gets what the article left; in 2, 4, 3 the component record has emptied it and the price
// record reads the database. A type with no case writes nothing.
void AplicaRegistroDOS(TArchivoDOS& a, QChar registro)
{
    // what the record before left is for this one alone: any other record
    // in between may have changed those rows
    const TArticuloEscritoDOS escrito = std::exchange(a.escrito, {});
    switch (registro.unicode()) {
    case '2':
    case '3':
        // both article records delete alike
        if (a.Borra())
            BorraDOS(a, Llave(R(a, 6, 15)));
        else if (registro == QLatin1Char('2'))
            Articulo(a);
        else
            Precios(a, escrito);
        break;
    case '4': Componente(a); break;
    case '5': PrecioVariable(a); break;
    // Two type characters lead to the same handler here, and likewise for the categories below, so
    // both spellings of a record are applied alike.
    case '6':
    case 'D': Definicion(a); break;
    case '7':
    case 'E': Categoria(a); break;
    case '8': Proveedor(a); break;
    case '9': ClienteDOS(a); break;
    case 'A': Promocion(a); break;
    case 'B': Pago(a); break;
    case 'F': GrupoClientes(a); break;
    case 'G': CostoProveedor(a); break;
    case 'I': Usuario(a); break;
    default: break;
    }
}

} // namespace importa
