#pragma once
// Database A of the export tests: articles with attributes, a kit, variable
// prices and series, stock in two branches, a logged deletion inside and one
// outside the range A..B, a day of movements (one at 23:59:59, one at the
// next day's first instant) with wallet rows, a movement of a customer
// missing from `clientes`, and two payroll sales of customer 5 (documents 15
// and 7), and one row of every other exchanged catalogue and period kind
// (those on the 14th). Exports land in a fresh folder per test; the run's
// lines are recorded.
#include <QDir>
#include <Qt>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "exchange/CvnExporta.h"
#include "support/corvanta/ModuloSembrado.h"

class TGrupoRadio;
class QWidget;

namespace test {

void SiembraBaseA();

// Chooses an item of a radio group by keys: focus on its button, space.
void Elige(TGrupoRadio* grupo, const QString& item);
// A key as the keyboard sends it: to the focused control.
void TeclaAlFoco(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
// Tab pressed on the focus until the focus is `destino`: false when it never
// gets there (at most 60 presses).
bool TabHasta(QWidget* destino);
// Tab pressed on the focus once around the window `forma`: each step that
// goes back (left along a row, or up and left) besides the one from the last
// control to the first.
QStringList TabRegresa(QWidget& forma);
// Security function `funcion` granted (or not) to the harness's user "00".
void Otorga(int funcion, bool otorgada);
// The catalogue kind of the export window's table whose file is `archivo`,
// exported as the window exports it.
bool ExportaTipo(const char* archivo, const QString& operacion, const QString& desde, const QString& hasta,
                 bool agregar, bool excel);

class SalidaRegistrada : public TSalidaExporta {
public:
    void Inicia() override { ++mostrada; }
    void Linea(const QString& texto) override { lineas << texto; }
    bool PideDetener() override { return detener; }
    QString Texto() const { return lineas.join(QLatin1Char('\n')); }
    QStringList lineas;
    int mostrada = 0;
    bool detener = false;
};

class ExportaTest : public ModuloSembrado<SiembraBaseA> {
protected:
    void SetUp() override;
    void TearDown() override;
    // The bytes of a file of the export folder ("" when missing).
    QByteArray Archivo(const QString& nombre) const;
    QStringList Archivos() const;

    QTemporaryDir carpeta;
    SalidaRegistrada salida;
    std::unique_ptr<TDMCorvanta> catalogo;
    int segundosArchivoQuieto = 0;
};

} // namespace test
