/*
 * Turns a document layout into the lines of its file and back, and supplies the field names that
 * can be placed in it. Saving goes from the rows through LineasFormato to Windows-1252 bytes and
 * then to disk; loading takes the same steps in reverse and ends in FormatoDeLineas, which
 * replaces whatever the format held. The enArchivo mark of each row links both ways: it remembers
 * which empty rows the file had, so that they are written again. The field lists are constant
 * tables picked by document kind and group number, and do not touch the format.
 */
#include "core/printing/CvnArchivoFormato.h"

#include <QFile>
#include <QSaveFile>

#include "core/util/CvnUtilsFormatos.h"
#include "platform/files/Encoding.h"

namespace {

// The number before the n-th comma of a line (n = 0 the row, 1 the column);
// false when that piece is not a number.
bool NumeroDeLinea(const QString& linea, int n, int& valor)
{
    // A piece that is missing or not a number leaves 0 in valor, because toInt gives 0 when it
    // fails. Blanks around the number are accepted: " 5 ,10" gives row 5.
    bool ok = false;
    valor = linea.section(QLatin1Char(','), n, n).trimmed().toInt(&ok);
    return ok;
}

// Articles, both kinds
const char* const kArticulos[] = {
    "Codigo_articulo,20",
    "Codigo_barras_articulo,20",
    "Codigo_alterno_articulo,20",
    "Descripcion_corta_articulo,30",
    "Descripcion_larga_articulo,60",
    "Cantidad_articulo,6",
    "Precio_con_impuesto_articulo,12,$#,##0.00",
    "Precio_sin_impuesto_articulo,12,$#,##0.00",
    "Precio_neto_articulo,12,$#,##0.00",
    "Precio_neto_con_impuesto,12,$#,##0.00",
    "Total_articulo,12,$#,##0.00",
    "Total_producto_con_impuesto,12,$#,##0.00",
    "Total_producto_sin_descuento,12,$#,##0.00",
    "Total_producto_con_descuento,12,$#,##0.00",
    "Valor_descuento_articulo,12,$#,##0.00",
    "Valor_descuento_bonifica_articulo,12,$#,##0.00",
    "Porcentaje_descuento_articulo,6,#,##0.00%",
    "Porcentaje_descuento2_articulo,6,#,##0.00%",
    "Bonificacion_articulo,12,$#,##0.00",
    "Codigo_iva,1",
    "Codigo_ieps,1",
    "Porcentaje_iva_articulo,6,#,##0.00%",
    "Porcentaje_ieps_articulo,6,#,##0.00%",
    "Valor_iva_articulo,12,$#,##0.00",
    "Valor_ieps_articulo,12,$#,##0.00",
    "Observaciones_articulo,60",
    "Series_articulo,60",
    "Componentes_articulo,60",
    "Cod_cate1,6",
    "Cod_cate2,6",
    "Cod_cate3,6",
    "Cod_cate4,6",
    "Cod_cate5,6",
    "Cod_cate6,6",
    "Cod_atributo1,6",
    "Cod_atributo2,6",
    "Cod_provedor,6",
    "dias_entrega,6,#,##0",
    "udes_entrada,3",
    "udes_salida,3",
    "factor_udes_entrada,6,#,##0",
    "piezas_por_empaque,6,#,##0",
};
// Articles, orders only
const char* const kArticulosPedido[] = {
    "Costo_con_impuesto_articulo,12,$#,##0.00",
    "Costo_sin_impuesto_articulo,12,$#,##0.00",
    "Costo_total_articulo_con_impuesto,12,$#,##0.00",
    "Costo_total_articulo_sin_impuesto,12,$#,##0.00",
    "Precio_total_articulo_con_impuesto,12,$#,##0.00",
    "Precio_total_articulo_sin_impuesto,12,$#,##0.00",
};
// Branch and company, both kinds
const char* const kSucursalesEmpresas[] = {
    "Numero_sucursal,3",
    "Nombre_sucursal,30",
    "Direccion_sucursal,60",
    "Colonia_sucursal,60",
    "Delegacion_sucursal,60",
    "Ciudad_sucursal,60",
    "Codigo_postal_sucursal,5",
    "Telefono_Sucursal,20",
    "Razon_social_empresa,60",
    "Nombre_comercial_empresa,30",
    "Direccion_empresa,60",
    "Colonia_empresa,60",
    "Delegacion_empresa,60",
    "Ciudad_empresa,60",
    "Codigo_postal_empresa,5",
    "Telefono_empresa,20",
    "Rfc_empresa,20",
    "Sigla_rfc_empresa,20",
};
// Invoice
const char* const kFactura[] = {
    "Fecha_dia_factura,11,dd mmm yyyy",
    "Hora_dia_factura,5,hh:mm",
    "Fecha_movimiento_factura,11,dd mmm yyyy",
    "Hora_movimiento_factura,5,hh:mm",
    "Codigo_vendedor_factura,2",
    "Nombre_vendedor_factura,30",
    "Codigo_cajero_factura,2",
    "Nombre_cajero_factura,30",
    "Tipo_cambio_factura,12,$#,##0.0000",
    "Tipo_moneda_factura,10",
    "Serie_factura,3",
    "Folio_factura,12",
    "Id_movimiento_factura,12",
    "Codigo_movimiento_factura,4",
    "Nombre_movimiento_factura,30",
    "Observaciones_factura,255",
    "Subtotal_menos_descuento_factura,12,$#,##0.00",
    "Subtotal_mas_descuento_factura,12,$#,##0.00",
    "Total_factura,12,$#,##0.00",
    "Valor_descuento_factura,12,$#,##0.00",
    "Porcentaje_descuento_factura,6,#,##0.00%",
    "Valor_bonifica_factura,12,$#,##0.00",
    "Total_descuentos_factura,12,$#,##0.00",
    "Iva_factura,12,$#,##0.00",
    "Ieps_factura,12,$#,##0.00",
    "Impuesto_factura,12,$#,##0.00",
    "Desglose_impuestos_factura,80",
    "Total_con_letras_factura,80",
    "Leyenda_credito_contado_factura,80",
    "Leyenda_promociones_por_pagos,80",
    "Ajusta_Espacio_Entre_Detalle_y_Total",
    "Alto_Linea_Renglon_Factura=15",
    "Ancho_Font_Renglon_Factura=7",
    "Cambio_factura,12,$#,##0.00",
    "Cambio_con_titulo,20,$#,##0.00",
    "Formas_pago_factura,80",
    "Ids_Movimientos_Recuperados,30",
    "Fecha_condiciones_credito,11,dd mmm yyyy",
    "Total_importe_condiciones_credito,12,$#,##0.00",
    "Total_letras_condiciones_credito,80",
    "Leyenda_condiciones_credito,80",
    "NombreCliente_condiciones_credito,60",
};
// Customers (invoice kind)
const char* const kClientes[] = {
    "Numero_cliente,12",
    "Codigo_alterno_cliente,12",
    "Codigo_frecuente_cliente,20",
    "Grupo_cliente,6",
    "Area_cliente,6",
    "Cuenta_cliente,20",
    "Sucursal_cliente,3",
    "Nombre_cliente,60",
    "Nombre_comercial,60",
    "Direccion_cliente,60",
    "Colonia_cliente,60",
    "Delegacion_cliente,60",
    "Ciudad_cliente,60",
    "Codigo_postal_cliente,5",
    "Direccion_entrega,60",
    "Colonia_entrega,60",
    "Delegacion_entrega,60",
    "Ciudad_entrega,60",
    "Codigo_postal_entrega,5",
    "Telefono_cliente,20",
    "Fax_cliente,20",
    "Correo_cliente,60",
    "RFC_cliente,15",
    "Limite_credito1_cliente,12,$#,##0.00",
    "Saldo1_cliente,12,$#,##0.00",
    "Limite_credito2_cliente,12,$#,##0.00",
    "Saldo2_cliente,12,$#,##0.00",
};
// Order
const char* const kPedidos[] = {
    "Fecha_impresion,11,dd mmm yyyy",
    "Fecha_pedido,11,dd mmm yyyy",
    "Hora_pedido,5,hh:mm",
    "Origen_pedido_codigo,6",
    "Destino_pedido_codigo,6",
    "Origen_pedido_nombre,30",
    "Destino_pedido_nombre,30",
    "Tipo_cambio_pedido,12,$#,##0.0000",
    "Tipo_moneda_pedido,10",
    "Numero_pedido,12",
    "Id_pedido,12",
    "Codigo_movimiento_pedido,4",
    "Nombre_movimiento_pedido,30",
    "Quien_edito_pedido_codigo,6",
    "Quien_edito_pedido_nombre,30",
    "Estatus_pedido,10",
    "Observaciones_pedido,255",
    "Total_pedido_costo_sin_impuesto,12,$#,##0.00",
    "Total_pedido_costo_con_impuesto,12,$#,##0.00",
    "Total_pedido_precio_sin_impuesto,12,$#,##0.00",
    "Total_pedido_precio_con_impuesto,12,$#,##0.00",
    "Iva_pedido_costo,12,$#,##0.00",
    "Ieps_pedido_costo,12,$#,##0.00",
    "Impuesto_pedido_costo,12,$#,##0.00",
    "Iva_pedido_precio,12,$#,##0.00",
    "Ieps_pedido_precio,12,$#,##0.00",
    "Impuesto_pedido_precio,12,$#,##0.00",
    "Total_con_letras_pedido,80",
    "Desglosa_impuestos_pedido",
    "Ajusta_Espacio_Entre_Detalle_y_Total",
    "Alto_Linea_Renglon_Factura=15",
    "Ancho_Font_Renglon_Factura=7",
};
// Suppliers (order kind)
const char* const kProvedores[] = {
    "Codigo_provedor,12",
    "Nombre_provedor,60",
    "Direccion_provedor,60",
    "Colonia_provedor,60",
    "Ciudad_provedor,60",
    "Codigo_postal_provedor,5",
    "RFC_provedor,15",
    "Telefono_provedor,30",
    "Fax_provedor,30",
    "Cuenta_poliza_provedor,20",
    "Contacto1_provedor,40",
    "Contacto2_provedor,40",
    "Email_provedor,40",
    "Tiempo_entrega_provedor,15",
};

// N is deduced from the array, so a table can grow without a count or an end mark to maintain. The
// items are added after those already in lista, which lets two tables form one group. The text is
// read as Latin-1.
template <std::size_t N>
void Agrega(QStringList& lista, const char* const (&items)[N])
{
    for (const char* item : items)
        lista << QString::fromLatin1(item);
}

} // namespace

// Leaves every row as in a new format: no band, no cells and marked as present in the file. Saved
// like this it gives 80 lines, "1,0," to "80,0,".
void TFormatoDocumento::Limpia()
{
    for (TRenglonFormato& r : renglones) {
        r.banda.clear();
        r.celdas.clear();
        r.enArchivo = true;
    }
}

bool BandaFormatoValida(const QString& banda)
{
    // The length is tested because contains looks for a substring: "DO" is found inside the
    // letters but is not a band. Case matters, so "d" is refused.
    return banda.isEmpty() || (banda.size() == 1 && QStringLiteral("EDOITFC").contains(banda));
}

QStringList LineasFormato(const TFormatoDocumento& formato)
{
    QStringList lineas;
    for (int fila = 1; fila <= kRenglonesFormato; ++fila) {
        const TRenglonFormato& r = formato.Renglon(fila);
        const QString inicio = QString::number(fila) + QLatin1Char(',');
        bool alguna = false;
        // The map is ordered by its key, so the cells come out by column without sorting. The map
        // is open to callers, so empty texts and columns outside 1 to 132 are dropped here. Row 5,
        // band D, column 10 with "Total" gives "5,10,D,Total".
        for (auto it = r.celdas.cbegin(); it != r.celdas.cend(); ++it) {
            if (it.value().isEmpty() || it.key() < 1 || it.key() > kColumnasFormato)
                continue;
            alguna = true;
            lineas << inicio + QString::number(it.key()) + QLatin1Char(',') + r.banda +
                          QLatin1Char(',') + it.value();
        }
        // Column 0 stands for a row without cells. A row the loaded file left out has enArchivo
        // false and is skipped, unless it has since been given a band: row 12 with band T is then
        // written as "12,0,T".
        if (!alguna && (r.enArchivo || !r.banda.isEmpty()))
            lineas << inicio + QStringLiteral("0,") + r.banda;
    }
    return lineas;
}

void FormatoDeLineas(const QStringList& lineas, TFormatoDocumento& formato)
{
    formato.Limpia();
    // Has to follow Limpia, which marks every row as present. From here only the rows named by an
    // accepted line are marked again, so the others are not added to the file on the next save.
    for (TRenglonFormato& r : formato.renglones)
        r.enArchivo = false;
    for (QString linea : lineas) {
        // the row and column as written, before the parser keeps them in a byte
        int fila = 0, columnaEscrita = 0;
        // Renglon indexes the array with fila - 1 and checks nothing, so a row outside 1 to 80
        // must be dropped before it is used. Blank lines end here too, as they have no row number.
        if (!NumeroDeLinea(linea, 0, fila) || fila < 1 || fila > kRenglonesFormato)
            continue;
        // A column that is not a number does not discard the line: its band still counts, and only
        // the cell is passed over.
        const bool conColumna = NumeroDeLinea(linea, 1, columnaEscrita);
        // the cell is everything after the band, as it was written: a text
        // before a placeholder keeps the placeholder's width and mask, and a
        // fixed text its own, so what was loaded is saved as it came
        qsizetype coma = -1;
        // Finds the third comma. The search stops at the first one missing, since going on from -1
        // would start again at the beginning of the line. In "5,10,D,Total_factura,12,$#,##0.00"
        // the commas are at 1, 4 and 6, so the cell is "Total_factura,12,$#,##0.00" with the
        // commas of its mask intact. "5,0,D" has only two and gives an empty cell.
        for (int n = 0; n < 3 && (n == 0 || coma >= 0); ++n)
            coma = linea.indexOf(QLatin1Char(','), coma + 1);
        const QString celda = coma >= 0 ? linea.mid(coma + 1) : QString();
        QString campo, seccion, mascara;
        int numero = 0, longitud = 0, columna = 0, renglon = 0;
        // Only the band is used from what the parser returns; row, column and text come from the
        // line itself, read above.
        SeparaLineaFormato(linea, campo, numero, longitud, seccion, columna, renglon, mascara);
        TRenglonFormato& r = formato.Renglon(fila);
        r.banda = seccion;
        // Set even for a line such as "7,0," that brings neither band nor cell, so that this empty
        // row is written back when the format is saved.
        r.enArchivo = true;
        if (conColumna && columnaEscrita >= 1 && columnaEscrita <= kColumnasFormato) {
            // Lines apply in order, so a later one for the same column replaces the cell, and one
            // with empty text removes it. This keeps empty texts out of the map.
            if (celda.isEmpty())
                r.celdas.remove(columnaEscrita);
            else
                r.celdas[columnaEscrita] = celda;
        }
    }
}

QByteArray TextoArchivoFormato(const TFormatoDocumento& formato)
{
    QByteArray texto;
    // The line end is added after each line, the last one included, and FormatoDeTexto counts on
    // that when it drops the final piece. A format with no lines gives no bytes.
    for (const QString& linea : LineasFormato(formato))
        texto += files::ToWindows1252(linea) + "\r\n";
    return texto;
}

void FormatoDeTexto(const QByteArray& texto, TFormatoDocumento& formato)
{
    QStringList lineas;
    // Split as bytes before decoding, which works because a line feed is a single byte in
    // Windows-1252. The CR is removed only where there is one, so files with plain LF ends load as
    // well.
    for (QByteArray linea : texto.split('\n')) {
        if (linea.endsWith('\r'))
            linea.chop(1);
        lineas << files::FromWindows1252(linea);
    }
    // the piece after the last line end is no line
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    // Blank lines in the middle are still in the list and are skipped there. A text of no bytes
    // arrives as an empty list and gives a format with every row marked as left out of the file.
    FormatoDeLineas(lineas, formato);
}

bool GuardaArchivoFormato(const QString& archivo, const TFormatoDocumento& formato,
                          QString& error)
{
    QSaveFile f(archivo);
    // QSaveFile writes to a temporary file and puts it in place of the old one only at commit. The
    // tests run in order, so a failed open or write never reaches commit, and the temporary is
    // discarded with f. The write is compared with < 0 because an empty format writes 0 bytes,
    // which is no error.
    if (!f.open(QIODevice::WriteOnly) || f.write(TextoArchivoFormato(formato)) < 0 ||
        !f.commit()) {
        error = f.errorString();
        return false;
    }
    return true;
}

bool CargaArchivoFormato(const QString& archivo, TFormatoDocumento& formato, QString& error)
{
    QFile f(archivo);
    // The format is not touched until the file has been opened, so after a failed open the caller
    // still has the one it was editing.
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    FormatoDeTexto(f.readAll(), formato);
    return true;
}

TTipoFormato TipoFormato(const QString& tipoDocumento)
{
    // The comparison is exact, case included: any other text, an empty one among them, counts as
    // an order.
    return tipoDocumento == QLatin1String("Factura") ? TTipoFormato::Factura : TTipoFormato::Pedido;
}

QStringList GruposConceptos(TTipoFormato tipo)
{
    // The position of each name is the grupo number that ConceptosFormato expects, so both have to
    // change together: "Clientes" and "Provedores" are 3.
    if (tipo == TTipoFormato::Factura)
        return {QStringLiteral("Articulos"), QStringLiteral("Sucursales empresas"),
                QStringLiteral("Factura"), QStringLiteral("Clientes")};
    return {QStringLiteral("Articulos"), QStringLiteral("Sucursales empresas"),
            QStringLiteral("Pedidos"), QStringLiteral("Provedores")};
}

QStringList ConceptosFormato(TTipoFormato tipo, int grupo)
{
    QStringList lista;
    const bool factura = tipo == TTipoFormato::Factura;
    switch (grupo) {
    case 0:
        Agrega(lista, kArticulos);
        // Orders get the common article fields first and then the cost and total ones, in the same
        // group.
        if (!factura)
            Agrega(lista, kArticulosPedido);
        break;
    case 1: Agrega(lista, kSucursalesEmpresas); break;
    case 2:
        if (factura)
            Agrega(lista, kFactura);
        else
            Agrega(lista, kPedidos);
        break;
    case 3:
        if (factura)
            Agrega(lista, kClientes);
        else
            Agrega(lista, kProvedores);
        break;
    // A group outside 0 to 3 gives an empty list, not an error.
    default: break;
    }
    return lista;
}
