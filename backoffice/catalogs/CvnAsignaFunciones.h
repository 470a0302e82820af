#pragma once
// The rights of a user group or a user (fun_derechos): the functions the
// holder may execute and those he may hand out, edited as two lists beside
// the functions the current user could still give him.
//
// What the lists show is what the rights check does: a user's own row
// decides ('N' included), his group's row counts only for a function he has
// no row for. The current user moves only functions he may grant himself,
// in either direction.
#include <QDialog>
#include <QSet>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

class TfrmAsignaFunciones : public QDialog {
    Q_OBJECT
public:
    enum class Tipo { Ejecuta, Otorga };

    explicit TfrmAsignaFunciones(QWidget* parent = nullptr);

    // Set by the caller before the dialog is shown or loaded.
    QString Grupo;
    QString Usuario;            // empty: the rights of the group
    Tipo TipoLista = Tipo::Ejecuta;
    bool Editable = false;
    // The user's own rows are left out (his group was just changed).
    bool SinDerechosPropios = false;

    QListWidget* ListaFuncionesPermite = nullptr;
    QListWidget* ListaFuncionesOtorga = nullptr;
    QListWidget* ListaFuncionesDisponibles = nullptr;
    QLabel* lblFunciones = nullptr;
    QLabel* lblDisponibles = nullptr;
    QPushButton *IncludeBtn = nullptr, *IncAllBtn = nullptr, *ExcludeBtn = nullptr,
                *ExcAllBtn = nullptr, *OkBtn = nullptr, *CancelBtn = nullptr;

    // Fills the list of the chosen kind from the stored rows and, when
    // editable, the available list.
    void CargaFunciones();
    // Both lists of a holder, not editable (before a record is changed).
    void CargaAmbas();
    void LimpiaListas();
    // Replaces the stored rows of the holder ("G" group, "U" user of grupo)
    // by both lists, on connection element 0 (inside the caller's
    // transaction when one is open, else in one of its own). Stops at the
    // first failing statement: false, with its text in error when given,
    // else shown.
    bool GuardaDerechos(const QString& clave, const QString& tipo, const QString& grupo,
                        QString* error = nullptr);

    // The list of the chosen kind.
    QListWidget* ListaActual() const;
    // ">" / ">>": out of the holder's list; "<" / "<<": into it.
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExcAllBtnClick();
    // Function numbers of a list, in its order.
    static QList<int> Numeros(const QListWidget& lista);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Muestra();
    void Llena(QListWidget& lista, const QString& usuario, const QString& grupo, const QString& columna);
    void MoveSelected(QListWidget& origen, QListWidget& destino, bool todos);
    void SetButtons();
    QSet<int> otorgables_;
};

// The item text of a function: number padded to three digits, two blanks,
// the description.
QString TextoFuncion(int funcion, const QString& descripcion);
