#pragma once
// Sales movements for report tests, written as SQL: branches, taxes,
// articles with attributes and kits, movement headers and lines (free
// items, components), cut-detail rows and layaways. Start from Base() (two
// branches, a kit, free items, taxes, a layaway, cut rows) or from an empty
// builder, add what a test needs and run Sentencias() on the suite's module:
//
//   auto f = test::FixtureMovimientos::Base();
//   f.Agrega(test::FixtureMovimientos::Linea{.movimiento = 9, ...});
//   for (const QString& s : f.Sentencias()) Ejecuta(s);   // f a named object
//
// Every value goes through the quoting helper. Quantities follow the
// movement sign: sales negative, returns positive (cuantos_gratis too).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace test {

class FixtureMovimientos {
public:
    struct Articulo {
        QString codigo;
        QString descripcion;
        QString proveedor{};
        QString categoria1{};
        QString tipo = QStringLiteral("N");
    };
    struct Movimiento {
        int id = 0;
        QString sucursal = QStringLiteral("001");
        QString tipo = QStringLiteral("010");
        QDateTime fecha;                 // movement and cut date-time
        QString cajero = QStringLiteral("C1");
        int documento = 0;
        double total = 0;
    };
    struct Linea {
        int movimiento = 0;
        QString sucursal = QStringLiteral("001");
        int renglon = 1;
        QString articulo{};
        QString base{};                  // "" = the article itself
        double cantidad = -1;
        double totalNeto = 0;
        double iva = 0;
        double ieps = 0;
        QString codigoIva{};
        QString codigoIeps{};
        bool componente = false;
        double gratis = 0;
        double descuentos = 0;
        double monedero = 0;
        QString atributo1{}, atributo2{};
        QString observaciones{};
        double costoPromedio = 0;        // unit costs and price of the line
        double costoUltima = 0;
        double precio = 0;
        QString depto{};
    };
    struct Pago {
        int movimiento = 0;
        QString sucursal = QStringLiteral("001");
        QString sigla;
        double importe = 0;
        QDateTime fecha;
        int id = 1;
    };
    struct PagoApartado {
        int apartado = 0;
        QString sucursal = QStringLiteral("001");
        double importe = 0;
        QDateTime fecha;                 // payment and cut date-time
        int id = 1;
    };

    FixtureMovimientos& Sucursal(const QString& codigo, const QString& nombre);
    FixtureMovimientos& Impuesto(const QString& codigo, const QString& descripcion, double porcentaje,
                                 const QString& ivaOIeps);
    FixtureMovimientos& Tipo(const QString& codigo, const QString& descripcion, const QString& operacion);
    FixtureMovimientos& Agrega(const Articulo& a);
    FixtureMovimientos& Agrega(const Movimiento& m);
    FixtureMovimientos& Agrega(const Linea& l);
    FixtureMovimientos& Agrega(const Pago& p);
    // A layaway of the articles given ('G' = delivered, left out of the advances).
    FixtureMovimientos& Apartado(int numero, const QStringList& articulos,
                                 const QString& estatus = QStringLiteral("P"));
    FixtureMovimientos& Agrega(const PagoApartado& p);
    FixtureMovimientos& Proveedor(const QString& codigo, const QString& nombre);
    // Category definition (level 1 to 6) and a category of that level.
    FixtureMovimientos& Definicion(const QString& nivel, const QString& descripcion);
    FixtureMovimientos& Categoria(const QString& nivel, const QString& codigo, const QString& descripcion);
    // Any statement of a test's own (a setting of generales ...).
    FixtureMovimientos& Sql(const QString& sentencia);

    // --- stock movements (stock reports): articles with their stock rows,
    // inventory and sale movements whose lines carry the running stocks,
    // costs and price, physical counts and receivables.
    struct ArticuloInventario {
        QString codigo;
        QString descripcion;
        bool atributos = false;          // cod_subcate1 'S': stock by attribute pair
        QString inventariable = QStringLiteral("S");
        QString tieneComponentes = QStringLiteral("N");
        QString proveedor{};
        QString categoria1{};
        QString activo = QStringLiteral("S");
    };
    struct Existencia {
        QString articulo;
        QString sucursal = QStringLiteral("001");
        double existencia = 0;
        int piezas = 1;
        double costoPromedio = 0;
        double costoUltima = 0;
        double precio = 0;
        QString atributo1{}, atributo2{};
        QString promocion{}, promocionFija{};
    };
    // pidePro: pide_provedor ('S'/'P' purchases, 'N' adjustments, 'E' transfers)
    FixtureMovimientos& TipoInventario(const QString& codigo, const QString& descripcion,
                                       const QString& operacion, const QString& tipoMovim,
                                       const QString& pideProveedor);
    struct MovimientoInventario {
        int id = 0;
        QString sucursal = QStringLiteral("001");
        QString tipo;
        QString operacion = QStringLiteral("M");   // tipo_opera
        QDateTime fecha;
        QDateTime corte{};               // invalid: the movement's date
        double total = 0;
        double iva = 0;
        double ieps = 0;
        int documento = 0;               // num_documento
        int factura = 0;                 // num_factura
        QString proveedor{};
        QString origen{}, destino{};     // sucursal_origen, sucursal_destino
    };
    struct LineaInventario {
        int movimiento = 0;
        QString sucursal = QStringLiteral("001");
        int renglon = 1;
        QString articulo;
        double cantidad = 0;
        double existenciaArticulo = 0;
        double existenciaAtributo = 0;
        double costoPromedio = 0;
        double costoUltima = 0;
        double precio = 0;
        bool componente = false;
        QString atributo1{}, atributo2{};
        double totalNeto = 0;
        double iva = 0;
        double ieps = 0;
        QString codigoIva{};
        double gratis = 0;               // cuantos_gratis, signed like cantidad
        bool sinBase = false;            // cod_articulo_base empty
    };
    struct Conteo {
        QString sucursal = QStringLiteral("001");
        QDateTime fecha;
        QString articulo;
        double cantidad = 0;
        QString atributo1{}, atributo2{};
    };
    struct Cobro {
        QString sucursal = QStringLiteral("001");
        int cliente = 1;
        int operacion = 1;               // id_movim_opera
        QDateTime fecha;
        double importe = 0;              // charges >= 0, payments < 0
        QString estatus = QStringLiteral("A");
    };
    // Departments are the categories of definition 1.
    FixtureMovimientos& Departamento(const QString& codigo, const QString& descripcion);
    struct PrecioVariable {
        QString articulo;
        QString sucursal = QStringLiteral("001");   // "" = any branch
        double minima = 0, maxima = 0;
        double precio = 0;
    };
    struct Promocion {
        QString codigo;
        QDateTime inicio, fin;
        bool soloHoras = false;          // verifica_solo_horas 'S'
        double porcentaje = 0;
        double importe = 0;
        double precioMinimo = 0;
    };
    FixtureMovimientos& Agrega(const PrecioVariable& p);
    FixtureMovimientos& Agrega(const Promocion& p);
    FixtureMovimientos& Agrega(const ArticuloInventario& a);
    FixtureMovimientos& Agrega(const Existencia& e);
    FixtureMovimientos& Agrega(const MovimientoInventario& m);
    FixtureMovimientos& Agrega(const LineaInventario& l);
    // A finished count ('T') of that branch and date-time, with its lines.
    FixtureMovimientos& ConteoTerminado(const QString& sucursal, const QDateTime& fecha);
    FixtureMovimientos& Agrega(const Conteo& c);
    // The receivable's header (once per operation) and one detail row.
    FixtureMovimientos& Agrega(const Cobro& c);

    const QStringList& Sentencias() const { return sentencias_; }

    // Two branches (001 CENTRO, 002 NORTE), VAT 'A' 16% and excise 'P' 8%,
    // sale '010' and return '020'; a shirt with attributes, soap, a kit of
    // a towel and a soap; movement 1 of 001 (two shirts, three soaps with
    // one free, the kit) paid EFE 100 and TAR 50; movement 1 of 002 (one
    // soap); a layaway of towel and soap paid 100 and 50 in 001 and 70 in
    // 002; all in March 2024.
    static FixtureMovimientos Base();
    // Base() with costs on its lines (shirt 20, soap 5, kit 30 each, VAT
    // included), the suppliers PR1 and PR2, category level 1 "DEPARTAMENTO"
    // with ROPA and BAÑO, and a second VAT 'B' at 8%.
    static FixtureMovimientos Costos();

private:
    QStringList sentencias_;
};

} // namespace test
