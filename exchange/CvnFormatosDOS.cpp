// The layouts of the old system's records, field by field, and the rules
// every record is read by: its width, and every field as its kind.
#include <QDate>
#include <QHash>
#include <QTime>
#include <algorithm>

#include "exchange/CvnCamposFijos.h"
#include "exchange/CvnImportaDOSInterno.h"

namespace importa {

namespace {

using C = TClaseDOS;
using L = TLimiteDOS;

constexpr const char* kSN = "SN";
// where an article may be sold: till, counter or both
constexpr const char* kDondeSeVende = "CMA";

constexpr TCampoDOS Texto(int desde, int largo, const char* nombre, const char* columna = nullptr)
{
    return {desde, largo, C::Texto, nombre, 0, nullptr, false, L::Ninguno, nullptr, columna};
}
constexpr TCampoDOS Codigo(int desde, int largo, const char* nombre, const char* columna = nullptr)
{
    return {desde, largo, C::Codigo, nombre, 0, nullptr, false, L::Ninguno, nullptr, columna};
}
constexpr TCampoDOS Llave(int desde, const char* nombre) { return {desde, 15, C::Llave, nombre}; }
constexpr TCampoDOS Importe(int desde, int largo, int decimales, const char* nombre, const char* interruptor = nullptr,
                            bool obligatorio = false, TLimiteDOS limite = L::Ninguno, const char* columna = nullptr)
{
    return {desde, largo, C::Importe, nombre, decimales, interruptor, obligatorio, limite, nullptr, columna};
}
constexpr TCampoDOS Entero(int desde, int largo, const char* nombre, const char* columna = nullptr)
{
    return {desde, largo, C::Entero, nombre, 0, nullptr, false, L::Ninguno, nullptr, columna};
}
constexpr TCampoDOS EnteroNoNegativo(int desde, int largo, const char* nombre, const char* columna = nullptr)
{
    return {desde, largo, C::Entero, nombre, 0, nullptr, false, L::NoNegativo, nullptr, columna};
}
constexpr TCampoDOS CodigoRequerido(int desde, int largo, const char* nombre)
{
    return {desde, largo, C::Codigo, nombre, 0, nullptr, true};
}
constexpr TCampoDOS Fecha(int desde, const char* nombre, const char* columna = nullptr)
{
    return {desde, 8, C::Fecha, nombre, 0, nullptr, false, L::Ninguno, nullptr, columna};
}
constexpr TCampoDOS Hora(int desde, const char* nombre) { return {desde, 4, C::Hora, nombre}; }
constexpr TCampoDOS Bandera(int desde, const char* nombre, const char* conjunto = nullptr, const char* columna = nullptr)
{
    return {desde, 1, C::Bandera, nombre, 0, nullptr, false, L::Ninguno, conjunto, columna};
}
// A field of the record's key.
constexpr TCampoDOS Clave(TCampoDOS c)
{
    c.clave = true;
    return c;
}
// A field that may not be blank.
constexpr TCampoDOS Requerido(TCampoDOS c)
{
    c.obligatorio = true;
    return c;
}
// A flag read with a default when blank, or one that may stay unset.
constexpr TCampoDOS Omision(TCampoDOS c)
{
    c.omision = true;
    return c;
}
// A flag its rule reads in upper case: a lower-case letter is its capital.
constexpr TCampoDOS BanderaMayuscula(int desde, const char* nombre)
{
    return {desde, 1, C::Bandera, nombre, 0, nullptr, false, L::Ninguno, nullptr, nullptr, true};
}

// A customer's field in both layouts.
struct TCampoCliente {
    int a, b, largoA, largoB;
    TCampoDOS campo;
};

QList<TCampoDOS> Cliente(bool layoutA)
{
    static const QList<TCampoCliente> k{
        {6, 6, 10, 10, Clave(Entero(0, 0, "Número de cliente no válido"))},
        {16, 16, 60, 60, Texto(0, 0, "Nombre no válido", "nombre")},
        {76, 76, 40, 60, Texto(0, 0, "Dirección no válida", "direccion")},
        {116, 136, 20, 60, Texto(0, 0, "Colonia no válida", "colonia")},
        {136, 196, 20, 60, Texto(0, 0, "Ciudad no válida", "ciudad")},
        {156, 256, 5, 5, Codigo(0, 0, "Código postal no válido", "codigo_postal")},
        {161, 261, 15, 15, Texto(0, 0, "Teléfono no válido", "telefono")},
        {176, 276, 15, 15, Codigo(0, 0, "RFC no válido", "rfc")},
        {191, 291, 8, 8, Codigo(0, 0, "Código alterno no válido", "codigo_alterno")},
        {199, 299, 10, 10, Importe(0, 0, 2, "Límite de crédito no válido", nullptr, false, L::NoNegativo, "limite_credito1")},
        {209, 309, 10, 10, Importe(0, 0, 2, "Saldo no válido", nullptr, false, L::Ninguno, "saldo_actual1")},
        {219, 319, 1, 1, Omision(Bandera(0, "Estatus no válido"))},
        {220, 320, 1, 1, Bandera(0, "Muestra saldo no válido", nullptr, "muestra_saldo")},
        {226, 326, 8, 8, Importe(0, 0, 2, "Descuento no válido", nullptr, false, L::NoNegativo, "descuento")},
        {234, 334, 8, 8, Entero(0, 0, "Grupo no válido", "grupo_pertenece")},
        {242, 342, 8, 8, Fecha(0, "Fecha de alta no válida", "fecha_alta")},
        {250, 350, 8, 8, Fecha(0, "Fecha de última compra no válida", "fecha_ult_compra")},
        {258, 358, 16, 16, Codigo(0, 0, "Cuenta contable no válida", "cuenta_contable")},
        {274, 374, 9, 9, EnteroNoNegativo(0, 0, "Puntos acumulados no válidos", "puntos_acumulados")},
        {283, 383, 9, 9, EnteroNoNegativo(0, 0, "Puntos utilizados no válidos", "puntos_utilizados")},
        {292, 392, 4, 4, Entero(0, 0, "Año de compra no válido", "ano_compra1")},
        {296, 396, 5, 5, Entero(0, 0, "Veces de compra no válidas", "veces_compra1")},
        {301, 401, 10, 10, Importe(0, 0, 2, "Total de compra no válido", nullptr, false, L::Ninguno, "total_compra1")},
        {311, 411, 4, 4, Entero(0, 0, "Año de compra no válido", "ano_compra2")},
        {315, 415, 5, 5, Entero(0, 0, "Veces de compra no válidas", "veces_compra2")},
        {320, 420, 10, 10, Importe(0, 0, 2, "Total de compra no válido", nullptr, false, L::Ninguno, "total_compra2")},
        {330, 430, 4, 4, Entero(0, 0, "Año de compra no válido", "ano_compra3")},
        {334, 434, 5, 5, Entero(0, 0, "Veces de compra no válidas", "veces_compra3")},
        {339, 439, 10, 10, Importe(0, 0, 2, "Total de compra no válido", nullptr, false, L::Ninguno, "total_compra3")},
        {349, 449, 3, 3, Codigo(0, 0, "Sucursal no válida")},
        {352, 452, 16, 16, Codigo(0, 0, "Tarjeta no válida", "tarjeta_cf")},
        {368, 468, 8, 8, Fecha(0, "Fecha de acumulación no válida", "fecha_acumula")},
        {376, 476, 1, 1, Bandera(0, "Estatus de tarjeta no válido", nullptr, "status_tarjeta_cf")},
        {377, 477, 10, 10, Importe(0, 0, 2, "Límite de crédito no válido", nullptr, false, L::NoNegativo, "limite_credito2")},
        {387, 487, 10, 10, Importe(0, 0, 2, "Saldo no válido", nullptr, false, L::Ninguno, "saldo_actual2")},
        {397, 497, 60, 60, Texto(0, 0, "Contacto no válido", "contacto1")},
        {457, 557, 60, 60, Texto(0, 0, "Contacto no válido", "contacto2")},
        {517, 617, 15, 15, Texto(0, 0, "Fax no válido", "numero_fax")},
        {532, 632, 40, 40, Codigo(0, 0, "Correo no válido", "email")},
        {672, 772, 1, 1, Omision(BanderaMayuscula(0, "Tipo de cliente no válido"))},
    };
    QList<TCampoDOS> r;
    for (const TCampoCliente& c : k) {
        TCampoDOS f = c.campo;
        f.desde = layoutA ? c.a : c.b;
        f.largo = layoutA ? c.largoA : c.largoB;
        r << f;
    }
    return r;
}

QHash<QString, TFormatoDOS> Formatos()
{
    QHash<QString, TFormatoDOS> k;
    const QList<TCampoDOS> definicion{Clave(Codigo(6, 1, "Definición no válida")), Texto(7, 15, "Descripción no válida")};
    k[QStringLiteral("6")] = {21, 0, definicion};
    k[QStringLiteral("D")] = k[QStringLiteral("6")];
    const QList<TCampoDOS> categoria{
        Clave(Codigo(6, 1, "Definición no válida")), Clave(Codigo(7, 6, "Categoría no válida")),
        Texto(13, 30, "Descripción no válida"), // a category always carries its IVA ("0000" for none)
        Importe(43, 4, 2, "IVA no válido", nullptr, true, L::NoNegativo),
        Importe(47, 5, 2, "IEPS no válido", nullptr, false, L::NoNegativo),
        Codigo(52, 6, "Promoción no válida"), Bandera(58, "Requiere clave no válido", kSN),
        Codigo(59, 12, "Cuenta de ingresos no válida"), Codigo(71, 12, "Cuenta de compras no válida")};
    k[QStringLiteral("7")] = {82, 0, categoria};
    k[QStringLiteral("E")] = k[QStringLiteral("7")];
    k[QStringLiteral("2")] = {216, 0,
        {Clave(Llave(6, "Clave de artículo no válida")), Texto(21, 30, "Descripción no válida"),
         Codigo(51, 6, "Proveedor no válido"), Codigo(57, 6, "Categoría 1 no válida"),
         Codigo(63, 6, "Categoría 2 no válida"), Codigo(69, 6, "Categoría 3 no válida"),
         Codigo(75, 6, "Categoría 4 no válida"), Codigo(81, 6, "Categoría 5 no válida"),
         Codigo(87, 6, "Categoría 6 no válida"), Codigo(93, 20, "Código de barras no válido"),
         Codigo(113, 6, "Código alterno no válido"), Codigo(128, 1, "Subcategoría 1 no válida"),
         Codigo(129, 1, "Subcategoría 2 no válida"), Codigo(139, 6, "Promoción no válida"),
         Codigo(145, 3, "Unidad de entrada no válida"), Codigo(148, 3, "Unidad de salida no válida"),
         Codigo(179, 3, "Moneda no válida"), Omision(Bandera(182, "Aparta paga todo no válido", kSN)),
         Omision(Bandera(183, "Pide observaciones no válido", kSN)), EnteroNoNegativo(184, 3, "Días de entrega no válidos"),
         Importe(187, 10, 3, "Existencia no válida", "importa_existencia", true),
         Bandera(197, "Recicla existencia no válido"), Entero(208, 5, "Piezas por empaque no válidas"),
         Importe(213, 4, 2, "Factor de entrada no válido")}};
    k[QStringLiteral("3")] = {201, 0,
        {Clave(Llave(6, "Clave de artículo no válida")), Texto(21, 60, "Descripción no válida"),
         Importe(81, 10, 2, "Precio no válido", nullptr, true, L::MayorQueCero),
         Importe(91, 10, 2, "Costo de entrada no válido", "importa_costo_entrada", false, L::NoNegativo),
         Importe(101, 10, 2, "Mínimo no válido", "importa_max_min_reorden"),
         Importe(111, 10, 2, "Máximo no válido", "importa_max_min_reorden"),
         Importe(121, 10, 2, "Reorden no válido", "importa_max_min_reorden"),
         Omision(Bandera(131, "Usa báscula no válido", kSN)), Bandera(132, "Dónde se vende no válido", kDondeSeVende),
         Omision(BanderaMayuscula(133, "Tiene componentes no válido")), EnteroNoNegativo(134, 3, "Factor de unidades no válido"),
         Codigo(137, 4, "Localización 1 no válida"), Codigo(141, 4, "Localización 2 no válida"),
         Importe(145, 10, 2, "Costo promedio no válido", "importa_costo_medio", false, L::NoNegativo),
         Fecha(155, "Fecha de última entrada no válida"), Fecha(163, "Fecha de última salida no válida"),
         Importe(171, 10, 3, "Existencia no válida", "importa_existencia", true),
         Omision(Bandera(181, "Inventariable no válido", kSN)),
         Omision(Bandera(184, "Impide venta bajo costo no válido", kSN)), EnteroNoNegativo(195, 5, "Puntos no válidos"),
         Omision(Bandera(200, "Traspasable no válido", kSN)),
         Omision(Bandera(201, "Pide número de serie no válido", kSN))}};
    k[QStringLiteral("4")] = {55, 0,
        {Clave(Llave(6, "Clave de artículo no válida")), Clave(Llave(21, "Clave del componente no válida")),
         Importe(36, 10, 2, "Cantidad no válida"),
         Importe(46, 10, 2, "Precio no válido", nullptr, false, L::NoNegativo)}};
    k[QStringLiteral("5")] = {86, 0,
        {Clave(Llave(6, "Clave de artículo no válida")), Entero(21, 10, "Cliente o grupo no válido"),
         Importe(31, 9, 3, "Cantidad mínima no válida"), Importe(40, 9, 3, "Cantidad máxima no válida"),
         Importe(49, 10, 2, "Precio no válido", nullptr, true, L::MayorQueCero),
         Importe(59, 10, 2, "Próximo precio no válido", nullptr, false, L::NoNegativo),
         Fecha(69, "Fecha del nuevo precio no válida"), Hora(77, "Hora del nuevo precio no válida"),
         Codigo(81, 6, "Promoción no válida")}};
    k[QStringLiteral("8")] = {360, 0,
        {Clave(Codigo(6, 6, "Proveedor no válido")), Texto(12, 30, "Nombre no válido"), Texto(42, 30, "Dirección no válida"),
         Texto(72, 20, "Colonia no válida"), Texto(92, 20, "Ciudad no válida"),
         Codigo(112, 5, "Código postal no válido"), Texto(117, 20, "Teléfono no válido"),
         Codigo(137, 12, "Cuenta no válida"), Codigo(149, 7, "Negocio no válido"), Codigo(156, 15, "RFC no válido"),
         Texto(171, 60, "Contacto no válido"), Texto(231, 60, "Contacto no válido"), Texto(291, 15, "Fax no válido"),
         Codigo(306, 40, "Correo no válido"), Texto(346, 15, "Tiempo de entrega no válido")}};
    k[QStringLiteral("A")] = {167, 0,
        {Clave(Codigo(6, 6, "Promoción no válida")), Texto(12, 20, "Descripción no válida"),
         Fecha(32, "Fecha de inicio no válida"), Fecha(40, "Fecha de fin no válida"), Hora(48, "Hora de inicio no válida"),
         Hora(52, "Hora de fin no válida"), Llave(56, "Artículo no válido"), Codigo(71, 6, "Proveedor no válido"),
         Codigo(77, 6, "Categoría 1 no válida"), Codigo(83, 6, "Categoría 2 no válida"),
         Codigo(89, 6, "Categoría 3 no válida"), Codigo(95, 6, "Categoría 4 no válida"),
         Codigo(101, 6, "Categoría 5 no válida"), Codigo(107, 6, "Categoría 6 no válida"),
         Importe(113, 10, 2, "Porcentaje no válido"), Importe(123, 10, 2, "Importe no válido"),
         Entero(133, 3, "Cuántos gratis no válido"), Entero(136, 3, "Cantidad origen no válida"),
         Entero(139, 3, "Cantidad destino no válida"), Llave(142, "Artículo destino no válido"),
         Bandera(157, "Aplica borra no válido", kSN),
         Importe(158, 10, 2, "Precio mínimo no válido", nullptr, false, L::NoNegativo)}};
    k[QStringLiteral("B")] = {186, 0,
        {Clave(Codigo(6, 3, "Forma de pago no válida")), Texto(9, 30, "Descripción no válida"),
         Entero(42, 3, "Orden de despliegue no válido"), Importe(65, 10, 2, "Porcentaje de cambio no válido"),
         Bandera(75, "Pide número de documento no válido", kSN), Bandera(76, "Pide clave no válido", kSN),
         Bandera(77, "Pide validar documento no válido", kSN), Bandera(78, "Pide autorización no válido", kSN),
         Bandera(79, "Puede dar cambio no válido", kSN), Bandera(80, "Cambia documentos no válido", kSN),
         Bandera(81, "Pide lectura de banda no válido", kSN), Bandera(82, "Imprime voucher no válido", kSN),
         Entero(102, 2, "Dígitos del documento no válidos"), Entero(104, 2, "Dígitos de la autorización no válidos"),
         Importe(106, 10, 2, "Límite de pago no válido"), Importe(116, 10, 4, "Tipo de cambio no válido"),
         Codigo(155, 12, "Cuenta no válida"), Bandera(167, "Afecta saldos no válido", kSN),
         Codigo(169, 8, "Puntos que otorga no válidos"), Importe(177, 10, 2, "Comisión bancaria no válida")}};
    QList<TCampoDOS> grupo{Clave(Entero(6, 10, "Grupo no válido")), Texto(16, 30, "Nombre no válido"),
                           Entero(46, 5, "Límite de unidades no válido"),
                           Importe(51, 10, 2, "Límite de importe no válido")};
    for (int n = 0; n < 6; ++n)
        grupo << Entero(61 + 15 * n, 5, "Límite de unidades no válido")
              << Importe(66 + 15 * n, 10, 2, "Límite de importe no válido");
    k[QStringLiteral("F")] = {150, 0, grupo};
    k[QStringLiteral("G")] = {44, 0,
        {Clave(Llave(6, "Clave de artículo no válida")), Clave(CodigoRequerido(21, 6, "Proveedor no válido")),
         Importe(27, 10, 2, "Costo no válido", nullptr, false, L::NoNegativo),
         Codigo(37, 8, "Código del proveedor no válido")}};
    // a group ends at its kind; a user carries his commission and password
    k[QStringLiteral("IG")] = {73, 0,
        {Clave(Codigo(6, 2, "Clave no válida")), Texto(15, 30, "Descripción no válida"), Bandera(47, "Tipo no válido")}};
    k[QStringLiteral("IE")] = {73, 0,
        {Clave(Codigo(6, 2, "Clave no válida")), Texto(15, 30, "Nombre no válido"), Codigo(45, 2, "Grupo no válido"),
         // "E" makes it a user's record: never blank here
         Requerido(Bandera(47, "Tipo no válido")), Importe(48, 10, 2, "Comisión no válida", nullptr, false, L::NoNegativo),
         Fecha(58, "Fecha de expiración no válida"), Texto(66, 8, "Clave secreta no válida")}};
    // older versions end a customer after his discount
    k[QStringLiteral("9A")] = {672, 0, Cliente(true), 233};
    k[QStringLiteral("9B")] = {772, 0, Cliente(false)};
    // a line of an orders file: its order id may carry thousands
    // separators, and a line reaches at least its movement type
    k[QStringLiteral("P")] = {181, 0,
        {Texto(1, 7, "Pedido no válido"), Texto(8, 1, "Marca no válida"), Texto(10, 1, "Tipo de pedido no válido"),
         // branches may be written short of their zeros (read left-padded)
         Texto(11, 6, "Proveedor o sucursal origen no válido"), Texto(17, 3, "Sucursal destino no válida"),
         Fecha(20, "Fecha no válida"), Llave(28, "Artículo no válido"),
         Importe(48, 10, 3, "Cantidad no válida", nullptr, true, L::MayorQueCero),
         Importe(58, 10, 2, "Precio no válido", nullptr, false, L::NoNegativo), Texto(78, 2, "Texto no válido"),
         Clave(Codigo(80, 4, "Movimiento no válido")), Texto(92, 90, "Observaciones no válidas")}};
    // the article key of an order line is 20 columns
    for (TCampoDOS& f : k[QStringLiteral("P")].campos)
        if (f.clase == C::Llave)
            f.largo = 20;
    // a record holds at least its key; a deletion may end there
    for (TFormatoDOS& f : k)
        for (const TCampoDOS& c : std::as_const(f.campos))
            if (c.clave)
                f.minimo = std::max(f.minimo, c.Hasta());
    return k;
}

// A field's name as its refusal gives it, without " no válido".
QString NombreDeCampo(const TCampoDOS& c)
{
    QString nombre = QString::fromUtf8(c.nombre);
    for (const char* cola : {" no válidos", " no válidas", " no válido", " no válida"})
        if (nombre.endsWith(QString::fromUtf8(cola)))
            nombre.chop(QString::fromUtf8(cola).size());
    return nombre;
}

bool Digitos(const QString& t)
{
    return !t.isEmpty()
           && std::all_of(t.begin(), t.end(), [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); });
}

} // namespace

const TFormatoDOS* FormatoDOS(QChar registro, QChar variante)
{
    static const QHash<QString, TFormatoDOS> k = Formatos();
    QString clave(registro.toUpper());   // mayúsculas: tipo de registro
    if (registro == QLatin1Char('9') || registro == QLatin1Char('I'))
        clave += variante.toUpper();   // mayúsculas: tipo de registro
    const auto it = k.constFind(clave);
    return it == k.cend() ? nullptr : &it.value();
}

bool CampoDOSRequerido(const TCampoDOS& c, const TInterruptorDOS& encendido)
{
    return c.clave || (c.obligatorio && (!c.interruptor || !encendido || encendido(c.interruptor)));
}

int TFormatoDOS::Estricto() const
{
    int r = 0;
    for (const TCampoDOS& c : campos)
        if (c.clase != C::Texto && c.clase != C::Codigo && c.clase != C::Llave && !c.omision)
            r = std::max(r, c.Hasta());
    return r;
}

QString AnchoLineaDOS(const QString& linea, int numero, const TFormatoDOS& f, bool borra, bool ajeno, bool conSalto,
                      const TInterruptorDOS& encendido)
{
    const QString donde = QStringLiteral(" en línea ") + QString::number(numero);
    const auto largo = int(linea.size());
    // a tab or another control character moves the columns after it
    for (qsizetype i = 0; i < linea.size(); ++i)
        if (linea.at(i).unicode() < 0x20 || linea.at(i).unicode() == 0x7F)
            return QStringLiteral("Carácter de control") + donde + QStringLiteral(", posición ") + QString::number(i + 1);
    if (largo > f.ancho)
        return QStringLiteral("Registro más largo que su formato") + donde + QStringLiteral(": tiene ")
               + QString::number(largo) + QStringLiteral(" posiciones, se esperaban ") + QString::number(f.ancho);
    // a record another import reads is its reader's to check field by
    // field: here it is only one of the old system's, pushed on by nothing
    if (largo == f.ancho || largo == f.anchoAnterior || (borra && largo == f.minimo) || ajeno)
        return {};
    const auto incompleto = [&](int esperado) {
        return QStringLiteral("Registro incompleto") + donde + QStringLiteral(": tiene ") + QString::number(largo)
               + QStringLiteral(" posiciones, se esperaban ") + QString::number(esperado);
    };
    const auto campoEn = [&f](int columna) {
        return std::find_if(f.campos.cbegin(), f.campos.cend(),
                            [columna](const TCampoDOS& c) { return c.desde <= columna && columna <= c.Hasta(); });
    };
    // stripped of its trailing blanks, a line ends in what it holds; one
    // that ends in a blank short of its layout was cut
    // it holds at least its key (an order line its movement): a line may
    // end inside the field that reaches that column, as a code written
    // short of its width does
    const auto llega = campoEn(f.minimo);
    if (largo < f.minimo && (llega == f.campos.cend() || largo < llega->desde))
        return incompleto(f.minimo);
    if (linea.back() == QLatin1Char(' '))
        return incompleto(f.ancho);
    const auto campo = campoEn(largo);
    // the columns no field reads are blank: a line that ends there lost
    // or gained a column before them
    if (campo == f.campos.cend())
        return QStringLiteral("Registro incompleto") + donde + QStringLiteral(": termina en la posición ")
               + QString::number(largo) + QStringLiteral(", fuera de sus campos");
    const auto escrito = [](const TCampoDOS& c) {
        return c.clase != C::Texto && c.clase != C::Codigo && c.clase != C::Llave;
    };
    // a figure, date, time or flag fills its field: a line that ends
    // inside one lost its last characters
    if (escrito(*campo) && largo != campo->Hasta())
        return QStringLiteral("Importe cortado") + donde + QStringLiteral(": termina en la posición ")
               + QString::number(largo) + QStringLiteral(", dentro de las posiciones ") + QString::number(campo->desde)
               + QLatin1Char('-') + QString::number(campo->Hasta());
    // short of a field that may not be blank: it lost that field
    const auto falta = [&](int hasta) {
        const auto perdido = campoEn(hasta);
        QString r = incompleto(hasta);
        if (perdido != f.campos.cend())
            r += QStringLiteral(", falta ") + NombreDeCampo(*perdido) + QStringLiteral(" (posiciones ")
                 + QString::number(perdido->desde) + QLatin1Char('-') + QString::number(perdido->Hasta()) + QLatin1Char(')');
        return r;
    };
    // Stripped, a record may end after any field once every field after it
    // may be blank (each then reads as blank): it reaches the last field
    // that may not be blank, into a code written short, to the end of a
    // figure.
    if (!borra) {
        const TCampoDOS* requerido = nullptr;
        for (const TCampoDOS& c : f.campos)
            if (CampoDOSRequerido(c, encendido) && (!requerido || c.Hasta() > requerido->Hasta()))
                requerido = &c;
        if (requerido && largo < (escrito(*requerido) ? requerido->Hasta() : requerido->desde))
            return falta(requerido->Hasta());
    }
    // The file's last line without its break is where a file was cut: there
    // a record still reaches the figures the old system always writes and
    // fills its last field, or a cut one would read as a record with those
    // fields blank.
    const int estricto = f.Estricto();
    if (!conSalto && !borra && largo < estricto)
        return falta(estricto) + QStringLiteral(" (última línea sin su salto de línea)");
    const bool ultimo = campo->Hasta() == f.ancho && campo->clase != C::Texto;
    if (ultimo && !conSalto)
        return incompleto(f.ancho) + QStringLiteral(" (última línea sin su salto de línea)");
    // A code written short at a record's end (its last field, or where the
    // figures after it are left blank) leaves no width to check: it is
    // taken when a blank stands right before it. A record shifted by a
    // column then puts that blank into the code's first column, or the
    // code's first character into the field before, and either is refused.
    // Where the field before is written to its last column (a cost, a time,
    // an account that fills its field), a character put into that field
    // pushes its last character into the code, and the record reads as one
    // with another figure and a code one character longer: a supplier's
    // code "1234" after the cost "0000000900" with a 7 put into the cost
    // reads 70,000,000.90 and "01234". Such a record cannot be told from
    // the honest one: it is refused, and the file must come as written,
    // with its trailing blanks.
    const bool corto = (campo->clase == C::Codigo || campo->clase == C::Llave) && largo < campo->Hasta();
    if (corto && (ultimo || (!borra && largo < estricto))) {
        const int antes = campo->desde - 1;
        const auto previo = campoEn(antes);
        if (antes < 1 || linea.at(antes - 1) != QLatin1Char(' ')
            || (previo != f.campos.cend() && previo->clase == C::Texto))
            return incompleto(f.ancho) + QStringLiteral("; sin sus blancos finales termina dentro de ")
                   + NombreDeCampo(*campo) + QStringLiteral(" (posiciones ") + QString::number(campo->desde)
                   + QLatin1Char('-') + QString::number(campo->Hasta())
                   + QStringLiteral(") y no se distingue de un registro corrido: envíe el archivo como se escribió, "
                                    "con sus blancos finales");
    }
    return {};
}

bool CampoDOSDeSuClase(const QString& linea, const TCampoDOS& f, bool requerido)
{
    const QString campo = campos::Crudo(linea, f.desde, f.largo);
    const QString t = campo.trimmed();
    if (t.isEmpty())
        return !requerido;
    switch (f.clase) {
    case C::Texto:
        return true;
    case C::Codigo:
        // written from its first column, in one piece
        return campo.at(0) != QLatin1Char(' ') && !t.contains(QLatin1Char(' '));
    case C::Llave:
        // from its first column: a blank in front is a record shifted right
        return campo.at(0) != QLatin1Char(' ');
    case C::Importe: {
        // The old system writes its amounts with zeros in front over the
        // whole field ("0000001250"). An amount padded with blanks in front
        // ("      1250") is what a record shifted right by a column holds,
        // read as a tenth or ten times its value: it is refused as no
        // amount ("Precio no válido"), and a file that pads its figures so
        // must be written again with zeros in front, as the old system's
        // own export writes it.
        // A point stands where the implied decimals put it, or nowhere:
        // ".000001259" is no price of 12.59.
        const qsizetype punto = campo.indexOf(QLatin1Char('.'));
        if (punto >= 0 && (f.decimales == 0 || punto != campo.size() - 1 - f.decimales))
            return false;
        double v = 0;
        if (!campos::Cifras(campo, f.largo, true) || !LeeImporteDOS(campo, f.decimales, v))
            return false;
        return !(f.limite != L::Ninguno && v < 0) && !(f.limite == L::MayorQueCero && v == 0);
    }
    case C::Entero: {
        int v = 0;
        return campos::Cifras(campo, f.largo, true) && !t.contains(QLatin1Char('.')) && LeeEnteroEstrictoDOS(campo, v)
               && !(f.limite != L::Ninguno && v < 0);
    }
    case C::Fecha:
        // a real day, or zeros for none: an impossible date is no date of
        // the file's, never none nor another day
        return campo.size() == 8 && Digitos(campo)
               && (campo == QLatin1String("00000000") || QDate::fromString(campo, QStringLiteral("yyyyMMdd")).isValid());
    case C::Hora:
        return campo.size() == 4 && Digitos(campo) && QTime::fromString(campo, QStringLiteral("HHmm")).isValid();
    case C::Bandera: {
        // The old system writes its flags in capitals: a lower-case "s"
        // would be stored as written and read as no "S" by every rule that
        // asks for one. Only a flag its rule reads in upper case takes it.
        const QChar l = f.mayuscula ? t.at(0).toUpper() : t.at(0);   // mayúsculas: bandera de una letra
        if (t.size() != 1)
            return false;
        if (f.conjunto)
            return QLatin1String(f.conjunto).contains(l);
        return l >= QLatin1Char('A') && l <= QLatin1Char('Z');
    }
    }
    return true;
}

} // namespace importa
