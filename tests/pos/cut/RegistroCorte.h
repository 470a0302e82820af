#pragma once
// A till with cashier 03 and his open cut on this executable's seeded
// database, a sale document to fill, and the printouts answered by doubles.
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "pos/cut/CvnCorte.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/sale/CvnDMVentas.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

namespace prueba {

// The modules of a till connected to the database `base` (this
// executable's when empty), the sale type 010 current, printouts doubled.
struct Caja {
    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMVenta> venta;
    QStringList tickets;   // "folio/idMovimiento" of every ticket printed

    bool Conecta(const QString& base = {});
    void Descarta();
};

// Every posting a child process makes: its own till and cashier, its cut
// opened by the parent (folio = till). Modes: "ventas" posts n sales of one
// 1001, printing the folio of each; "tarjeta" posts one sale of 6.50 paid
// with the local store gift card 0010000000042 and prints what it showed;
// "devolucion" posts one return of the unit of 1001 sold by the sale
// CORVANTA_CORTE_VENTA and prints what it showed.
int EjecutaHijo();

} // namespace prueba

class RegistroCorte : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }
    static int Entero(const QString& sql) { return test::Valor(sql).toInt(); }
    static double Real(const QString& sql) { return test::Valor(sql).toDouble(); }
    static QString Texto(const QString& sql) { return test::Valor(sql).toString(); }

    // A cut of `cajero` at this till opened now with `fondo`, current for
    // the sale document (as the assignment leaves it).
    void AbreCorte(const QString& cajero, double fondo = 100);

    // A sale line as the line validation leaves it (prices with tax).
    void Renglon(const QString& codigo, double cantidad, double precio,
                 const QString& tipoArticulo = {}, int idMovimRecuperado = 0);
    // Header totals from the lines, and what was paid.
    void Totales(double recibido, double cambio = 0);
    void Paga(const QString& sigla, double importe, const QString& tarjeta = {});
    // Posts with the current type (the caller queues the notices it expects).
    bool Registra(const QString& codigo, int& folio, int& idMovimiento,
                  ui::testing::Script& script);
    // The sale document back to empty (a new sale), the type given current.
    void NuevaVenta(const QString& tipo = "010");

    // Every row of the tables a posting touches, as text.
    static QString Foto();

    static QStringList Avisos(const ui::testing::Script& script);

    QTemporaryDir trabajo;
    prueba::Caja caja;
    TDMVenta* venta = nullptr;
};
