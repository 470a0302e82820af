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
        QString articulo;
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
    // Any statement of a test's own (a setting of generales ...).
    FixtureMovimientos& Sql(const QString& sentencia);

    const QStringList& Sentencias() const { return sentencias_; }

    // Two branches (001 CENTRO, 002 NORTE), VAT 'A' 16% and excise 'P' 8%,
    // sale '010' and return '020'; a shirt with attributes, soap, a kit of
    // a towel and a soap; movement 1 of 001 (two shirts, three soaps with
    // one free, the kit) paid EFE 100 and TAR 50; movement 1 of 002 (one
    // soap); a layaway of towel and soap paid 100 and 50 in 001 and 70 in
    // 002; all in March 2024.
    static FixtureMovimientos Base();

private:
    QStringList sentencias_;
};

} // namespace test
