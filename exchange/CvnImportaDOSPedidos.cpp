// Customers and order files of the old system.
#include <QFile>
#include <algorithm>
#include <QFileInfo>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "exchange/CvnCamposFijos.h"
#include "exchange/CvnImportaDOSInterno.h"
#include "exchange/CvnTextosIntercambio.h"
#include "platform/files/Encoding.h"
#include "platform/files/Lines.h"
#include "platform/data/Sql.h"

namespace importa {

using namespace dos;

void ClienteDOS(TArchivoDOS& a)
{
    TCorrida& c = a.c;
    const QString& l = a.linea;
    const bool perfil034 = DMComun && DMComun->EsPerfil034();
    const bool layoutA = gVersionCorvantaDOS.toUpper() != QLatin1String("2K14") || perfil034;
    auto campo = [&](int pa, int la, int pb, int lb) { return layoutA ? CampoDOS(l, pa, la) : CampoDOS(l, pb, lb); };
    int numero = 0;
    if (!LeeEnteroEstrictoDOS(campos::Crudo(l, 6, 10), numero)) {
        c.error = QStringLiteral("Número de cliente no válido en línea ") + QString::number(a.lineas);
        return;
    }
    const QString rfc = campo(176, 15, 276, 15), alterno = campo(191, 8, 291, 8);
    const QString tarjeta = layoutA ? (l.size() >= 352 ? CampoDOS(l, 352, 16) : QString()) : CampoDOS(l, 452, 16);
    QString sucursal = gSucursal;
    QVariantList f;
    bool hay = false;
    const QString select = QStringLiteral("select numero_cliente, sucursal from clientes where ");
    if (perfil034) {
        if (alterno.isEmpty()) {
            c.Memo(QStringLiteral("Codigo alterno de cliente indefinido. Linea ") + QString::number(a.lineas));
            return;
        }
        hay = Fila(c, select + QStringLiteral("codigo_alterno = ") + data::Quote(alterno), f);
        if (!hay) {
            QString origen = CampoDOS(l, 1, 3);
            if (origen != gSucursal && !c.EsMatriz()) {
                c.Memo(QStringLiteral("Cliente ") + alterno + QStringLiteral(" de sucursal ") + origen
                       + QStringLiteral(" no procesado"));
                return;
            }
            sucursal = origen;
            if (!a.Borra() && !SiguienteNumeroCliente(c, sucursal, numero))
                return;
        }
    } else if (numero > 0) {
        hay = Fila(c, select + QStringLiteral("numero_cliente = ") + data::Quote(numero) + QStringLiteral(" and sucursal = ")
                          + data::Quote(gSucursal),
                   f);
    } else if (!rfc.isEmpty()) {
        hay = Fila(c, select + QStringLiteral("rfc = ") + data::Quote(rfc), f);
    } else if (!tarjeta.isEmpty()) {
        hay = Fila(c, select + QStringLiteral("tarjeta_cf = ") + data::Quote(tarjeta), f);
    }
    if (!c.error.isEmpty())
        return;
    if (hay) {
        numero = f[0].toInt();
        sucursal = f[1].toString().trimmed();
    }
    const TValores llave{{QStringLiteral("numero_cliente"), data::Quote(numero)}, {QStringLiteral("sucursal"), data::Quote(sucursal)}};
    if (a.Borra()) {
        if (hay && c.Borra(QStringLiteral("clientes"), Donde(llave)))
            ++a.actualizados;
        return;
    }
    // the fields as the layout's table declares them (the record was
    // checked field by field against it before)
    TValores valores;
    const TFormatoDOS& formato = *FormatoDOS(QLatin1Char('9'), layoutA ? QLatin1Char('A') : QLatin1Char('B'));
    // A line of layout A holds the fields after the discount (the older
    // version's width) only as far as it reaches: one it does not reach
    // keeps the stored value, whatever the line's width.
    const auto alcanza = [&](int desde) { return !layoutA || desde <= formato.anchoAnterior || l.size() >= desde; };
    for (const TCampoDOS& k : formato.campos) {
        if (!k.columna)
            continue;
        if (!alcanza(k.desde))
            continue;
        const QString crudo = campos::Crudo(l, k.desde, k.largo);
        QString v;
        switch (k.clase) {
        case TClaseDOS::Importe: v = data::Quote(LeeNumeroDOS(crudo, k.decimales)); break;
        case TClaseDOS::Entero: v = data::Quote(LeeEnteroDOS(crudo)); break;
        case TClaseDOS::Fecha: v = data::QuoteDateOr1900(LeeFechaDOS(crudo)); break;
        default: v = data::Quote(QuitaEspacios(crudo)); break;
        }
        valores << qMakePair(QString::fromLatin1(k.columna), v);
    }
    QString estatus = intercambio::MayusculasWindows1252(campo(219, 1, 319, 1));
    if (layoutA ? (estatus != QLatin1String("A") && estatus != QLatin1String("N") && estatus != QLatin1String("S"))
                : estatus.isEmpty())
        estatus = QStringLiteral("A");
    valores << qMakePair(QStringLiteral("status"), data::Quote(estatus));
    if (alcanza(672))
        valores << qMakePair(QStringLiteral("tipo_cliente"), data::Quote(intercambio::MayusculasWindows1252(campo(672, 1, 772, 1))));
    valores << qMakePair(QStringLiteral("modificado"), data::Quote(QStringLiteral("S")));
    TValores llaveFinal = llave;
    if (!layoutA) {
        const QString leida = CampoDOS(l, 449, 3);
        // a new customer is keyed by the file's branch; a found one moves to it
        if (!leida.isEmpty() && leida != sucursal) {
            if (hay)
                valores << qMakePair(QStringLiteral("sucursal"), data::Quote(leida));
            else
                llaveFinal[1].second = data::Quote(leida);
        }
    }
    if (Graba(c, QStringLiteral("clientes"), llaveFinal, valores, hay))
        ++a.actualizados;
}

namespace {

QString Sucursal3(const QString& t)
{
    QString s = t.trimmed();
    if (s.size() < 3)
        s = QString(3 - s.size(), QLatin1Char('0')) + s;
    return intercambio::MayusculasWindows1252(s);
}

} // namespace

void ImportaPedidosDOS(TArchivoDOS& a)
{
    TCorrida& c = a.c;
    QFile f(a.archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        c.error = QStringLiteral("No se puede abrir el archivo ") + a.archivo;
        return;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        c.error = QStringLiteral("Error al leer el archivo ") + a.archivo + QStringLiteral(": ") + f.errorString();
        return;
    }
    if (c.error = PreparaBytesDOS(bytes); !c.error.isEmpty())
        return;
    const QStringList lineas = files::TextLines(bytes);
    int actual = -1, creado = 0, renglon = 0;
    QString ultimo;   // kind, supplier, origin and destination of the last stored line
    for (const QString& linea : lineas) {
        if (!c.error.isEmpty() || !c.rechazados.isEmpty() || c.Detenida())
            break;
        ++a.lineas;
        c.linea = a.lineas;
        if (QuitaEspacios(linea).isEmpty())
            continue;
        if (c.EstatusDebido())
            c.Estatus(QStringLiteral("Importando ") + a.archivo + QLatin1Char(' ') + QString::number(a.lineas));
        if (campos::Crudo(linea, 8, 1) == QLatin1String("P"))
            continue;
        const QString tipo = campos::Crudo(linea, 10, 1).toUpper();   // mayúsculas: tipo de registro
        if (tipo != QLatin1String("P") && tipo != QLatin1String("S")) {
            c.Memo(QStringLiteral("Falta tipo de pedido S o P"));
            continue;
        }
        QDate dia = LeeFechaDOS(campos::Crudo(linea, 20, 8));
        if (!dia.isValid())
            dia = HoyReloj();
        const QDateTime fecha(dia, QTime(0, 0));
        // a line cut before its movement or pushed past its observations,
        // or a field that does not hold its kind, would order zeros or
        // shifted figures: the file is refused
        const TFormatoDOS& formato = *FormatoDOS(QLatin1Char('P'));
        if (c.error = AnchoLineaDOS(linea, a.lineas, formato); !c.error.isEmpty())
            break;
        for (const TCampoDOS& campo : formato.campos)
            if (!CampoDOSDeSuClase(linea, campo, campo.obligatorio)) {
                c.error = QString::fromUtf8(campo.nombre) + QStringLiteral(" en línea ") + QString::number(a.lineas);
                break;
            }
        if (!c.error.isEmpty())
            break;
        double cantidad = 0, precio = 0;
        LeeImporteDOS(campos::Crudo(linea, 48, 10), 3, cantidad);
        LeeImporteDOS(campos::Crudo(linea, 58, 10), 2, precio);
        const QString texto7879 = CampoDOS(linea, 78, 2);
        const QString observaciones = linea.size() >= 92 ? CampoDOS(linea, 92, 90) : QString();
        const TLlave k = Llave(intercambio::MayusculasWindows1252(CampoDOS(linea, 28, 20)));
        QString clave = k.codigo, promocion, promocionFija, error;
        if (DMComun)
            DMComun->UneLlaveArticulo(k.codigo, k.atributo1, k.atributo2, clave);
        const QString llaveTexto = clave;
        double existencia = 0;
        if (!ValidaArticulo(false, existencia, clave, promocion, promocionFija, error)) {
            c.Memo(QStringLiteral("Articulo ") + llaveTexto + QStringLiteral(" no existe"));
            continue;
        }
        TLlave articulo = k;
        if (DMComun)
            DMComun->SeparaLlaveArticulo(clave, articulo.codigo, articulo.atributo1, articulo.atributo2);
        QString provedor, origen;
        if (tipo == QLatin1String("S")) {
            origen = Sucursal3(CampoDOS(linea, 11, 3));
            if (!DMComun || !DMComun->LocalizaSucursal(origen)) {
                c.Memo(QStringLiteral("Sucursal origen ") + origen + QStringLiteral(" no existe"));
                continue;
            }
        } else {
            provedor = intercambio::MayusculasWindows1252(CampoDOS(linea, 11, 6));
            if (!DMComun || !DMComun->LocalizaProvedor(provedor)) {
                c.Memo(QStringLiteral("Proveedor ") + provedor + QStringLiteral(" no existe"));
                continue;
            }
        }
        const QString destino = Sucursal3(CampoDOS(linea, 17, 3));
        if (!DMComun->LocalizaSucursal(destino)) {
            c.Memo(QStringLiteral("Sucursal destino ") + destino + QStringLiteral(" no existe"));
            continue;
        }
        if (!((tipo == QLatin1String("S") && origen == gSucursal) || destino == gSucursal)) {
            c.Memo(QStringLiteral("Sucursal destino ") + destino + QStringLiteral(" invalida"));
            continue;
        }
        const QString movimiento = intercambio::MayusculasWindows1252(CampoDOS(linea, 80, 4));
        QString operacion, descripcion, efecto;
        if (movimiento.isEmpty() || !LeeTipoMovimiento(false, movimiento, operacion, descripcion, efecto)) {
            c.Memo(QStringLiteral("Movimiento ") + movimiento + QStringLiteral(" no existe"));
            continue;
        }
        if (operacion.trimmed().toUpper() != QLatin1String("M") || efecto.trimmed().toUpper() != QLatin1String("E")) {
            c.Memo(QStringLiteral("Movimiento ") + movimiento + QStringLiteral(" invalido"));
            continue;
        }
        const QString grupo = tipo + QLatin1Char('|') + provedor + QLatin1Char('|') + origen + QLatin1Char('|') + destino;
        const QString idTexto = QuitaSeparadorMiles(CampoDOS(linea, 1, 7));
        bool numerico = false;
        const int id = idTexto.toInt(&numerico);
        if (numerico && id > 0) {
            // an order named by the line: an open one of this branch
            QVariantList p;
            if (!Fila(c, QStringLiteral("select estatus from pedidos_maestro where id_pedido = ") + data::Quote(id)
                             + QStringLiteral(" and sucursal = ") + data::Quote(gSucursal),
                      p)
                || p[0].toString().trimmed() != QLatin1String("A")) {
                if (c.error.isEmpty())
                    c.Memo(QStringLiteral("Error en numero pedido ") + QString::number(id));
                continue;
            }
            Fila(c, QStringLiteral("select max(id_articulo) from pedidos_detalle where id_pedido = ") + data::Quote(id)
                        + QStringLiteral(" and sucursal = ") + data::Quote(gSucursal),
                 p);
            actual = id;
            renglon = p.isEmpty() ? 0 : p[0].toInt();
        } else if (!(actual > 0 && actual == creado && grupo == ultimo)) {
            int nuevo = 0;
            if (!SiguienteNumeroPedido(c, gSucursal, nuevo))
                break;
            if (nuevo <= 0) {
                c.Memo(QStringLiteral("No se pudo asignar numero de pedido"));
                actual = 0;
            } else if (c.Inserta(QStringLiteral("pedidos_maestro"),
                                 {QStringLiteral("id_pedido"), QStringLiteral("sucursal"), QStringLiteral("num_pedido"),
                                  QStringLiteral("id_pedido_origen"), QStringLiteral("id_sucursal_origen"),
                                  QStringLiteral("fecha_hora_pedido"), QStringLiteral("fecha_hora_captura"),
                                  QStringLiteral("cod_movimiento"), QStringLiteral("estatus"), QStringLiteral("cod_provedor"),
                                  QStringLiteral("sucursal_origen"), QStringLiteral("sucursal_destino"),
                                  QStringLiteral("tipo_cambio"), QStringLiteral("descuento_pedido"),
                                  QStringLiteral("bonifica_pedido"), QStringLiteral("total_pedido"),
                                  QStringLiteral("total_iva"), QStringLiteral("total_ieps"), QStringLiteral("usuario"),
                                  QStringLiteral("observaciones_pedido"), QStringLiteral("caja_pedido"),
                                  QStringLiteral("id_movimiento"), QStringLiteral("modificado"), QStringLiteral("exportado")},
                                 {{data::Quote(nuevo), data::Quote(gSucursal), data::Quote(QString::number(nuevo)), data::Quote(0), data::Quote(QString()),
                                   data::QuoteDateTimeOr1900(fecha), data::QuoteDateTimeOr1900(fecha), data::Quote(movimiento), data::Quote(QStringLiteral("A")),
                                   data::Quote(provedor), data::Quote(origen), data::Quote(destino), data::Quote(1), data::Quote(0), data::Quote(0),
                                   data::Quote(0), data::Quote(0), data::Quote(0), data::Quote(texto7879), data::Quote(observaciones),
                                   data::Quote(gCaja), data::Quote(0), data::Quote(QStringLiteral("S")), data::Quote(QStringLiteral("N"))}})) {
                actual = creado = nuevo;
                renglon = 0;
            } else {
                actual = 0;
            }
        }
        if (actual < 1) {
            c.Memo(QStringLiteral("Error en numero pedido ") + QString::number(actual));
            continue;
        }
        ++renglon;
        if (c.Inserta(QStringLiteral("pedidos_detalle"),
                      {QStringLiteral("id_pedido"), QStringLiteral("sucursal"), QStringLiteral("id_articulo"),
                       QStringLiteral("codigo_articulo"), QStringLiteral("cod_atributo1"), QStringLiteral("cod_atributo2"),
                       QStringLiteral("id_atributo"), QStringLiteral("id_componente"), QStringLiteral("cod_articulo_base"),
                       QStringLiteral("es_un_componente"), QStringLiteral("cantidad_pedida"),
                       QStringLiteral("cantidad_recibe_surte"), QStringLiteral("cantidad_sin_cargo"), QStringLiteral("precio"),
                       QStringLiteral("total_neto"), QStringLiteral("valor_iva"), QStringLiteral("valor_ieps"),
                       QStringLiteral("precio_venta_cierre")},
                      {{data::Quote(actual), data::Quote(gSucursal), data::Quote(renglon), data::Quote(articulo.codigo),
                        data::Quote(articulo.atributo1), data::Quote(articulo.atributo2), data::Quote(0), data::Quote(0), data::Quote(articulo.codigo),
                        data::Quote(QStringLiteral("N")), data::Quote(cantidad), data::Quote(0), data::Quote(0), data::Quote(precio), data::Quote(0),
                        data::Quote(0), data::Quote(0), data::Quote(0)}})) {
            ++a.actualizados;
            ultimo = grupo;
        }
    }
}

} // namespace importa
