#pragma once
// Users (fun_usuarios) with their own rights. Opened under function 236;
// changes need 237, the function of its audit rows. The form never shows a
// stored password: its two boxes change it (both left empty keep it while
// changing; a new user must be given one) and it is stored as a salted hash.
// A user changes only users whose group's level is not above his own, and
// nobody but the supervisor changes the supervisor.
#include <memory>

#include "backoffice/base/ObjCatalogo.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TfrmAsignaFunciones;
class TfrmRegister;

class TfrmCatUsuario : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatUsuario(QWidget* parent = nullptr);
    ~TfrmCatUsuario() override;

    QLineEdit* edtClave = nullptr;
    QLineEdit* edtNombre = nullptr;
    QLineEdit* edtClaveSecreta = nullptr;
    QLineEdit* edtConfirmacion = nullptr;
    QComboBox* cmbGrupo = nullptr;
    QDateEdit* dtpFechaExpira = nullptr;
    QComboBox* cmbEstatus = nullptr;
    QLineEdit* edtComision = nullptr;
    QLineEdit* edtIntentos = nullptr;
    QLineEdit* edtCuentaFaltante = nullptr;
    QLineEdit* edtCuentaSobrante = nullptr;
    QPushButton* BtnFunEjecuta = nullptr;
    QPushButton* BtnFunOtorga = nullptr;
    QPushButton* BtnRegistraHuella = nullptr;
    QGroupBox* RgbDedos = nullptr;
    QButtonGroup* Dedos = nullptr;
    TfrmAsignaFunciones* Derechos = nullptr;
    TfrmRegister* Registro = nullptr;
    Rango rango;

    void AbreDerechos(bool ejecuta);
    // The group list: only groups not above the user's level while adding
    // or changing, every group otherwise; the record's group chosen.
    void LlenaGrupos();
    // The key of the group chosen ("" for the blank item).
    QString GrupoElegido() const;
    void RegistraHuellaClick();

protected:
    bool RehusaOperacion(Operacion op) override;
    bool DespuesDeIniciar(Operacion op) override;
    bool Valida(QString& mensaje, QWidget*& control) override;
    void EscribeControlesNoLigados() override;
    bool AntesDelRenglon(data::Connection& conexion, QString& error) override;
    void DespuesDeConfirmar() override;
    void AlCancelar(const QString& llave) override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
    QStringList ColumnasSecretas() const override;
    void TeclaEnRejillaEnOperacion() override;

private:
    void CambioDeGrupo();
    void LimpiaDedo();
    void PreparaEdicion();
    bool PuedeElegirGrupo() const;
    // the form's own groups query (the group catalogue keeps its own)
    std::unique_ptr<data::Query> grupos_;
    bool llenando_ = false;
    bool lectorDisponible_ = false;
};
