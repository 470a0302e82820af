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
#include "platform/files/Encoding.h"
#include "platform/files/Lines.h"
#include "platform/data/Sql.h"

namespace importa {

using namespace dos;

namespace {

enum class TTipoCampo { Texto, Numero, Entero, Fecha };

struct TCampoCliente {
    const char* columna;
    int a, largoA, b, largoB;
    TTipoCampo tipo;
};

// Layout A (older versions, profile 034) and layout B.
const TCampoCliente kCliente[] = {
    {"nombre", 16, 60, 16, 60, TTipoCampo::Texto},
    {"direccion", 76, 40, 76, 60, TTipoCampo::Texto},
    {"colonia", 116, 20, 136, 60, TTipoCampo::Texto},
    {"ciudad", 136, 20, 196, 60, TTipoCampo::Texto},
    {"codigo_postal", 156, 5, 256, 5, TTipoCampo::Texto},
    {"telefono", 161, 15, 261, 15, TTipoCampo::Texto},
    {"rfc", 176, 15, 276, 15, TTipoCampo::Texto},
    {"codigo_alterno", 191, 8, 291, 8, TTipoCampo::Texto},
    {"limite_credito1", 199, 10, 299, 10, TTipoCampo::Numero},
    {"saldo_actual1", 209, 10, 309, 10, TTipoCampo::Numero},
    {"muestra_saldo", 220, 1, 320, 1, TTipoCampo::Texto},
    {"descuento", 226, 8, 326, 8, TTipoCampo::Numero},
    // from here a short line of layout A keeps the stored values
    {"grupo_pertenece", 234, 8, 334, 8, TTipoCampo::Entero},
    {"fecha_alta", 242, 8, 342, 8, TTipoCampo::Fecha},
    {"fecha_ult_compra", 250, 8, 350, 8, TTipoCampo::Fecha},
    {"cuenta_contable", 258, 16, 358, 16, TTipoCampo::Texto},
    {"puntos_acumulados", 274, 9, 374, 9, TTipoCampo::Entero},
    {"puntos_utilizados", 283, 9, 383, 9, TTipoCampo::Entero},
    {"ano_compra1", 292, 4, 392, 4, TTipoCampo::Entero},
    {"veces_compra1", 296, 5, 396, 5, TTipoCampo::Entero},
    {"total_compra1", 301, 10, 401, 10, TTipoCampo::Numero},
    {"ano_compra2", 311, 4, 411, 4, TTipoCampo::Entero},
    {"veces_compra2", 315, 5, 415, 5, TTipoCampo::Entero},
    {"total_compra2", 320, 10, 420, 10, TTipoCampo::Numero},
    {"ano_compra3", 330, 4, 430, 4, TTipoCampo::Entero},
    {"veces_compra3", 334, 5, 434, 5, TTipoCampo::Entero},
    {"total_compra3", 339, 10, 439, 10, TTipoCampo::Numero},
    {"tarjeta_cf", 352, 16, 452, 16, TTipoCampo::Texto},
    {"fecha_acumula", 368, 8, 468, 8, TTipoCampo::Fecha},
    {"status_tarjeta_cf", 376, 1, 476, 1, TTipoCampo::Texto},
    {"limite_credito2", 377, 10, 477, 10, TTipoCampo::Numero},
    {"saldo_actual2", 387, 10, 487, 10, TTipoCampo::Numero},
    {"contacto1", 397, 60, 497, 60, TTipoCampo::Texto},
    {"contacto2", 457, 60, 557, 60, TTipoCampo::Texto},
    {"numero_fax", 517, 15, 617, 15, TTipoCampo::Texto},
    {"email", 532, 40, 632, 40, TTipoCampo::Texto},
};
const int kPrimeroOpcional = 12;   // grupo_pertenece

} // namespace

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
    TValores valores;
    int i = 0;
    for (const TCampoCliente& k : kCliente) {
        const int desde = layoutA ? k.a : k.b, largo = layoutA ? k.largoA : k.largoB;
        const bool opcional = i++ >= kPrimeroOpcional;
        // a short line of layout A leaves the fields it does not reach alone
        if (layoutA && opcional && l.size() < desde)
            continue;
        const QString crudo = campos::Crudo(l, desde, largo);
        // a line that ends inside a figure lost its last digits
        if ((k.tipo == TTipoCampo::Numero || k.tipo == TTipoCampo::Entero) && l.size() >= desde
            && l.size() < desde + largo - 1) {
            c.error = QStringLiteral("Importe cortado en línea ") + QString::number(a.lineas) + QStringLiteral(": ")
                      + QString::fromLatin1(k.columna);
            return;
        }
        QString v;
        switch (k.tipo) {
        case TTipoCampo::Texto: v = data::Quote(QuitaEspacios(crudo)); break;
        case TTipoCampo::Numero: {
            double n = 0;
            if (!LeeImporteDOS(crudo, 2, n)) {
                c.error = QStringLiteral("Importe no válido en línea ") + QString::number(a.lineas) + QStringLiteral(": ")
                          + QString::fromLatin1(k.columna);
                return;
            }
            v = data::Quote(n);
            break;
        }
        case TTipoCampo::Entero: {
            int n = 0;
            if (!LeeEnteroEstrictoDOS(crudo, n)) {
                c.error = QStringLiteral("Número no válido en línea ") + QString::number(a.lineas) + QStringLiteral(": ")
                          + QString::fromLatin1(k.columna);
                return;
            }
            v = data::Quote(n);
            break;
        }
        case TTipoCampo::Fecha: {
            // an impossible date reads as none; a date it must be written as
            const QString t = crudo.trimmed();
            if (!t.isEmpty() && (t.size() != 8 || !campos::Entero(t) || t.startsWith(QLatin1Char('-'))
                                 || t.startsWith(QLatin1Char('+')))) {
                c.error = QStringLiteral("Fecha no válida en línea ") + QString::number(a.lineas) + QStringLiteral(": ")
                          + QString::fromLatin1(k.columna);
                return;
            }
            v = data::QuoteDateOr1900(LeeFechaDOS(crudo));
            break;
        }
        }
        valores << qMakePair(QString::fromLatin1(k.columna), v);
    }
    QString estatus = campo(219, 1, 319, 1).toUpper();
    if (layoutA ? (estatus != QLatin1String("A") && estatus != QLatin1String("N") && estatus != QLatin1String("S"))
                : estatus.isEmpty())
        estatus = QStringLiteral("A");
    valores << qMakePair(QStringLiteral("status"), data::Quote(estatus));
    if (!layoutA || l.size() >= 672)
        valores << qMakePair(QStringLiteral("tipo_cliente"), data::Quote(campo(672, 1, 772, 1).toUpper()));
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
    return s.toUpper();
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
        if (QuitaEspacios(linea).isEmpty())
            continue;
        c.Estatus(QStringLiteral("Importando ") + a.archivo + QLatin1Char(' ') + QString::number(a.lineas));
        if (campos::Crudo(linea, 8, 1) == QLatin1String("P"))
            continue;
        const QString tipo = campos::Crudo(linea, 10, 1).toUpper();
        if (tipo != QLatin1String("P") && tipo != QLatin1String("S")) {
            c.Memo(QStringLiteral("Falta tipo de pedido S o P"));
            continue;
        }
        QDate dia = LeeFechaDOS(campos::Crudo(linea, 20, 8));
        if (!dia.isValid())
            dia = HoyReloj();
        const QDateTime fecha(dia, QTime(0, 0));
        // a line cut before its movement or pushed past its observations,
        // or an amount that is no number, would order zeros or shifted
        // figures: the file is refused
        const QString donde = QStringLiteral(" en línea ") + QString::number(a.lineas);
        if (c.error = AnchoLineaDOS(linea, a.lineas, 83, 181, {{48, 10}, {58, 10}}); !c.error.isEmpty())
            break;
        // every figure as the old system writes it, over its whole field: a
        // line shifted by a column shows itself in the first it moves
        const auto lleno = [&linea](int desde) {
            const QString campo = campos::Crudo(linea, desde, 10);
            return campo.trimmed().isEmpty() || campos::Cifras(campo, 10, true);
        };
        double cantidad = 0, precio = 0;
        if (!lleno(48) || !LeeImporteDOS(campos::Crudo(linea, 48, 10), 3, cantidad)
            || campos::Texto(linea, 48, 10).isEmpty() || cantidad <= 0) {
            c.error = QStringLiteral("Cantidad no válida") + donde;
            break;
        }
        if (!lleno(58) || !LeeImporteDOS(campos::Crudo(linea, 58, 10), 2, precio) || precio < 0) {
            c.error = QStringLiteral("Precio no válido") + donde;
            break;
        }
        if (const QString fecha = campos::Texto(linea, 20, 8);
            !fecha.isEmpty() && (fecha.size() != 8 || !std::all_of(fecha.begin(), fecha.end(), [](QChar ch) {
                return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
            }))) {
            c.error = QStringLiteral("Fecha no válida") + donde;
            break;
        }
        const QString texto7879 = CampoDOS(linea, 78, 2);
        const QString observaciones = linea.size() >= 92 ? CampoDOS(linea, 92, 90) : QString();
        const TLlave k = Llave(CampoDOS(linea, 28, 20).toUpper());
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
            provedor = CampoDOS(linea, 11, 6).toUpper();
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
        const QString movimiento = CampoDOS(linea, 80, 4).toUpper();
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
