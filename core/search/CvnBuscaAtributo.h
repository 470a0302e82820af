#pragma once
// The attribute picker: lists the variants (attribute pairs) of one article
// at this branch, from its stock rows, and returns the pair chosen by typing,
// scanning a bar code or moving in the grid.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QSerialPort;
class QStatusBar;
class QTableView;
class QTimer;
class TModeloRejillaBusqueda;

class TFrmBuscaAtributos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBuscaAtributos(QWidget* owner = nullptr);
    ~TFrmBuscaAtributos() override;

    QLabel* lblBuscar;
    QLineEdit* edtBuscar;            // upper case, at most 20 typed characters
    QTableView* GridAtributos;       // on DMComun->DataExistencias
    QPushButton* BtnAceptar;         // "&Selecciona"
    QPushButton* BtnCancelar;        // "Esc &Salir"
    QPushButton* btnVerPrecios;      // "F3 Ver Precios"
    QPushButton* btnVerExistencias;  // "F8 Exist. Sucur."
    QStatusBar* StatusBar1;
    QSerialPort* ComPortAnyPlaceIBM = nullptr;   // made when a scanner is configured
    TModeloRejillaBusqueda* DSExistencias;

    // --- call state ------------------------------------------------------------
    QString CodigoArticulo;
    QString Descripcion;
    QString TituloAtributo1 = QStringLiteral("Atributo1");
    QString TituloAtributo2 = QStringLiteral("Atributo2");
    int ColumnaBusqueda = 0;         // 0 attribute 1, 1 attribute 2, 2 bar code
    QString Direccion = QStringLiteral(" ASC");

    // Titles and hidden columns from the two definitions (empty: hidden).
    void AsignaDefiniciones(const QString& definicion1, const QString& definicion2);
    // Every variant of the article at this branch, scanner, focus.
    void FormShow();
    // The statement the list is reopened with for the search box's text.
    QString SentenciaFiltro(const QString& texto) const;
    void Filtra();
    void CambiaColumnaBusqueda();
    void TituloClick(int columna);
    void AbreScanner();
    void CierraScanner();
    void RecibeScanner(const QByteArray& datos);
    void VerPrecios();
    void VerExistencias();

    void accept() override;   // OK: attribute 1 of the current row, never empty
    void reject() override;   // refused while the grid has the focus
    void done(int resultado) override;   // also closes the scanner port

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString CampoColumna(int columna) const;
    QTimer* esperaScanner_;
};

extern TFrmBuscaAtributos* FrmBuscaAtributos;   // the picker while it exists

// Lists the variants of codigo at this branch (caption with codigo and
// descripcion; definicion1 / definicion2 name the attributes' category
// definitions, an empty one hides its column). True when a row was chosen:
// atributo1 and atributo2 then receive its trimmed attributes; otherwise
// they are left as they were. Nothing is shown, and the result is false,
// when attributes are not in use.
bool BuscaAtributos(const QString& codigo, const QString& descripcion,
                    const QString& definicion1, const QString& definicion2, QString& atributo1,
                    QString& atributo2);
