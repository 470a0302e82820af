#pragma once
// The status window of long runs (exports, imports, count files): a memo of
// progress lines, saved to a file in the work folder. Closing it during a run
// first only asks the run to stop (gCancelaProceso).
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QPlainTextEdit;
class QStatusBar;

class TfrmEstatusExportacion : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEstatusExportacion(QWidget* owner = nullptr);
    ~TfrmEstatusExportacion() override;

    QPlainTextEdit* Memo1;
    QAction* mnuGuardar;          // "Guardar", Ctrl+G
    QStatusBar* StatusBar1;
    QLabel* Panel0;               // the status bar's one panel

    // Saves the memo to the status file; with avisa, says where.
    void GuardaEstatus(bool avisa);
    // Panel 0 of the status bar.
    void FijaEstatus(const QString& texto);
    QString ArchivoEstatus() const { return archivoEstatus_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString archivoEstatus_;
};

extern TfrmEstatusExportacion* frmEstatusExportacion;

// F2 in the memo opens the price-change batch browser of the last import when
// that import opened a price-change journal and the user has right 261. The
// units that own the journal and the browser set these.
extern bool (*gHayCambioPreciosImportacion)();   // the import opened a journal
extern void (*gAbreBuscaCambiosPrecios)();       // opens "FrmBuscaCambiosPrecios"
