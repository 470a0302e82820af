/*
 * Gives the report tests a fixture that resets tables, globals and clock to one known state and
 * drives a report window from opening to reading its output. A test inserts its rows, calls Abre,
 * adjusts controls through Marca, Elige or Opcion, runs Acepta and then reads the result through
 * Lineas, Texto or TextoPdf. All these helpers work on the shared pointer forma, so Abre has to
 * come first, and the text helpers show what the latest run left in Documento.
 */
#pragma once
// What the employee, prescription, hour and warehouse report tests share:
// branches 001 to 003 at the head office, tables of the reports emptied
// before every test, a report window opened by its registry id, its text
// lines and the PDF text of its document.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "support/corvanta/BaseCorvanta.h"
#include "tests/reports/ModuloReporte.h"

namespace test {

// Passed to ModuloReporte as its seeding function. InsertaFila hands back an error text, so an
// empty string means the row went in.
inline void Sucursales()
{
    for (const auto& [id, nombre] :
         QList<QPair<QString, QString>>{{"001", "CENTRO"}, {"002", "NORTE"}, {"003", "SUR"}})
        ASSERT_EQ(InsertaFila("sucursales", {{"id_sucursal", id}, {"nombre", nombre}}), "");
}

class RepEspecial : public ModuloReporte<Sucursales> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        // The return leaves this function only, so each derived SetUp repeats the check on dm
        // before it runs SQL.
        if (!dm)
            return;
        gNombreSucursal = "CENTRO";
        gCaja = 1;
        gImagenLogo = QImage();
        // A fixed clock keeps whatever reads Reloj equal from run to run.
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 4, 2), QTime(9, 30, 15)); };
        PreparaReporte("update generales set sucursal_matriz = '001', numero_sucursal = '001', "
                       "hora_inicio_nuevo_dia = '1900-01-01 00:00:00', "
                       "precios_con_impuesto_incluido = 'S'");
        for (const char* t :
             {"movimientos_maestro", "movimientos_detalle", "movimientos_control_recetas",
              "articulos_maestro", "apartados_maestro", "apartados_pagos", "clientes_cobrar_maestro",
              "pedidos_maestro", "pedidos_detalle", "concentrador_estatus", "clientes",
              "categorias_maestro"})
            Ejecuta(QString("delete from ") + t);
        // User 00 stays; a fixture that needs cashiers or salespeople inserts its own.
        Ejecuta("delete from fun_usuarios where clave_usuario not in ('00')");
    }
    void TearDown() override
    {
        delete forma;
        // Tests change these two globals, so they are put back here for the tests that follow.
        gCodigoPerfilCliente = "027";
        gTipoBaseDatos = 1;
        ModuloReporte::TearDown();
    }
    // Replaces any window opened earlier in the same test.
    void Abre(const QString& id, const QDate& desde, const QDate& hasta)
    {
        delete forma;
        forma = reportes::CreaReporte(id);
        ASSERT_TRUE(forma);
        forma->show();
        forma->dtpFechaIni->setDate(desde);
        forma->dtpFechaFin->setDate(hasta);
    }
    // Returns the message texts shown during the run, so an empty list means that none appeared.
    // Tests pass false when they expect a message instead of a report.
    QStringList Acepta(bool conVistaPrevia = true)
    {
        return AceptaReporte(forma->btnAceptar, conVistaPrevia);
    }
    QString Texto() const { return report::TextOf(forma->Documento); }
    // The text lines holding one of the words, blanks run together.
    QStringList Lineas(const QStringList& palabras) const
    {
        QStringList r;
        for (const QString& l : Texto().split('\n'))
            for (const QString& p : palabras)
                if (l.contains(p)) {
                    r << l.simplified();
                    // A line holding two of the words is listed once. The result follows the order
                    // of the document, not that of palabras.
                    break;
                }
        return r;
    }
    QString TextoPdf() const { return test::TextoPdf(forma->Documento); }
    template <typename T>
    T* Hijo(const char* nombre) const
    {
        T* w = forma->findChild<T*>(nombre);
        EXPECT_TRUE(w) << nombre;
        return w;
    }
    void Marca(const char* nombre, bool marcada) { Hijo<QCheckBox>(nombre)->setChecked(marcada); }
    void Elige(const char* combo, const QString& clave)
    {
        QComboBox* c = Hijo<QComboBox>(combo);
        const int i = BuscaEnCombo(c, clave, int(clave.size()));
        // A key that is not in the list must stop here, since setCurrentIndex with -1 would clear
        // the selection.
        ASSERT_GE(i, 0) << combo << " " << clave.toStdString();
        c->setCurrentIndex(i);
    }
    // Chooses a radio item as a click does.
    void Opcion(const char* grupo, int indice)
    {
        auto* g = Hijo<TGrupoRadio>(grupo);
        // The index is set before the signal, so handlers of Click already find the new choice.
        g->FijaItemIndex(indice);
        emit g->Click(indice);
    }
    bool ExisteTabla(const QString& tabla)
    {
        data::Query q;
        q.SetConnection(dm->ADOConnectionCorvanta.get());
        QString error;
        // A count returns one row even when the table is absent, so the field n can be read either
        // way.
        dm->AbreConsulta(false, false, q,
                         "select count(*) n from information_schema.tables where table_schema = "
                         "database() and table_name = '" + tabla + "'",
                         error);
        return q.FieldByName("n").AsInteger() > 0;
    }

    // Owned by the fixture: null until Abre, deleted by the next Abre or by TearDown.
    TfrmRepBase* forma = nullptr;
};

} // namespace test
