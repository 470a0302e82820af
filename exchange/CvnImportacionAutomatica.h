#pragma once
// The automatic import: every file that a mask of importacion_automatica
// matches is imported, silently (the till, from its timer) or with a closing
// summary. Shared by the back office, the point of sale and the exchange.
// The bodies can be replaced (a test puts its double in the table below).
#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;
class QStatusBar;
class TRejillaDetalle;
class QLabel;

namespace data {
class Query;
}

// Runs every automatic import of process 'I' for the user (right 664),
// showing "Importando " + file in panel 2 of barra (at least three panels).
// With reporte a closing message tells the outcome; without it nothing is
// shown, and a user without the right is told in the daily log only.
void EjecutaImportacionAutomatica(bool reporte, const QString& usuario, QStatusBar* barra);

// A copy into the folder may pause: a run takes a file only when an earlier
// run, at least these seconds before by the programs' clock, saw it with
// the same size and time, and a file of lines without counts only when its
// last line is whole (and, tagged, ends a block). A file left waits for a
// later run (a line in the day's log says why); each file taken gets a line
// with the rows it imported. 0: files are taken at once.
extern int gSegundosArchivoQuieto;

// True when importacion_automatica has at least one row.
bool HayImportacionesAutomaticas();

// The configuration grid, for the current user with right 663.
void ConfiguraImportacionAutomatica();

// Replaceable bodies; empty: the built ones. Reset with ServiciosImportacionAutomatica = {}.
struct TServiciosImportacionAutomatica {
    std::function<void(bool, const QString&, QStatusBar*)> EjecutaImportacionAutomatica;
    std::function<bool()> HayImportacionesAutomaticas;
};
extern TServiciosImportacionAutomatica ServiciosImportacionAutomatica;

// "Configuración de archivos a importar de manera automática".
class TfrmImportacionAutomatica : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportacionAutomatica(QWidget* parent = nullptr);
    ~TfrmImportacionAutomatica() override;

    TRejillaDetalle* dbgImportacion;
    QPushButton* btnImportar;
    QPushButton* btnSalir;
    QStatusBar* StBarCat;
    std::unique_ptr<data::Query> QryImportacion;

    void FormShow();
    void btnImportarClick();
    // The mask chosen in a file dialog (F2 on the mask column).
    bool EligeArchivo(QString& valor);
    // A title's click: the rows sorted by that column, the first click
    // descending, then by turns; the sorted title yellow, the rest sky blue.
    void dbgImportacionTitleClick(int columna);
    void OrdenaColumna();
    int ColumnaActual = 0;
    int UltimaColumna = 1;
    QString DireccionOrden;

protected:
    void showEvent(QShowEvent* event) override;
    // Tab walks the grid's two columns before it leaves the grid
    bool focusNextPrevChild(bool next) override;

private:
    bool mostrada_ = false;
};
