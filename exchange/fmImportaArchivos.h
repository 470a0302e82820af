#pragma once
// "Importa Catalogos" and "Importa Movimientos": the user picks what to
// import, the screen proposes the first matching file of the export folder
// (.txt, then a workbook; for catalogues then "EXPORTA.DOS"), lets him choose
// another, checks his right and hands the file to its entry point.
#include <QString>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TGrupoRadio;

// One item: caption, default file pattern, right, entry point.
struct TItemImporta {
    QString titulo;
    QString patron;
    int funcion = 0;
    bool (*entrada)(const QString& archivo, bool silencioso) = nullptr;
};

class TfrmImportaArchivos : public QWidget {
    Q_OBJECT
public:
    TfrmImportaArchivos(bool catalogos, QWidget* parent);

    TGrupoRadio* rdgSeleccionArchivos;
    QGroupBox* GroupBox1;
    QLineEdit* edtNombreArchivo;
    QPushButton* btnArchivo;
    QLineEdit* edtInfo = nullptr;           // movements only
    QPushButton* btnImportar;
    QPushButton* btnExcepciones = nullptr;  // catalogues only
    QPushButton* btnSalir;
    QString NombreArchivo;
    QString Filtro;                         // the file dialog's filter

    void FormShow();
    void rdgSeleccionArchivosClick();
    void btnArchivoClick();
    void edtNombreArchivoExit();
    void btnImportarClick();
    void btnSalirClick();
    bool ValidaDerecho();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QList<TItemImporta> items_;

private:
    const TItemImporta* Item() const;
    bool Busca(const QString& patron);
    void TextoSalir(const QString& texto);
    bool catalogos_;
    bool mostrada_ = false;
    bool importando_ = false;
};

class TfrmImportaCatalogos : public TfrmImportaArchivos {
    Q_OBJECT
public:
    explicit TfrmImportaCatalogos(QWidget* parent = nullptr);
};

class TfrmImportaMovimientos : public TfrmImportaArchivos {
    Q_OBJECT
public:
    explicit TfrmImportaMovimientos(QWidget* parent = nullptr);
};
