#pragma once
// The launcher: one button for each program of the suite, each started with
// the launcher's own configuration file; it can hide itself in the
// notification area. It reads the configuration only for its caption.
#include <QMainWindow>
#include <QString>
#include <QStringList>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TColorButton;
class TTrayIcon;

class TfrmCorvantaPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmCorvantaPrincipal(QWidget* parent = nullptr);

    // Folder the programs are looked for in: the launcher's own.
    QString DirectorioProgramas;
    // What every program started gets: the launcher's argument 1, or
    // nothing when it had none.
    QStringList ArgumentosProgramas;

    QString ArchivoVentas;
    QString ArchivoCatalogos;
    QString ArchivoReportes;
    QString ArchivoExporta;
    QString ArchivoConcentrador;

    QFrame* pnlEncabezado;
    QLabel* imgLogoCorvanta;
    QPushButton* btnMinimizar;
    QPushButton* btnTerminar;
    QFrame* PanelImagenes;
    QLabel* ImagenVentas;
    QLabel* ImagenCatalogos;
    QLabel* ImagenReportes;
    QLabel* ImagenExporta;
    QLabel* ImagenConcentrador;
    TColorButton* btnVentas;
    TColorButton* btnCatalogos;
    TColorButton* btnReportes;
    TColorButton* btnExporta;
    TColorButton* btnConcentrador;
    QMenu* PopupMenu1;
    QAction* mnuVentas;
    QAction* mnuCatalogos;
    QAction* mnuReportes;
    QAction* mnuImportaExporta;
    QAction* mnuConcentrador;
    QAction* mnuRestablecer;
    QAction* mnuTerminar;
    TTrayIcon* TrayIcon1;

    void FormShow();
    // Starts the program file of the launcher's folder; false when the
    // configuration file or the program is missing (after the message).
    bool LanzaPrograma(const QString& archivo);
    void btnMinimizarClick();
    void TrayIcon1Click();
    void mnuRestablecerClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* event) override;

private:
    struct Programa {
        QLabel* imagen;
        TColorButton* boton;
        QAction* menu;
        QString* archivo;
    };
    QList<Programa> programas_;
};
