#pragma once
// Notices, the daily log, the main windows' caption and sounds.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QTime>

class QPushButton;
class QTextEdit;

// Modal notice: the text in a read-only box and "Aceptar".
class TFrmAviso : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAviso(QWidget* owner = nullptr);

    QTextEdit* RichEdit1;
    QPushButton* BtnSalir;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFrmAviso* FrmAviso;   // the notice while it is shown

// Unless silencioso, shows texto and waits; if bitacora, logs it with the
// branch in front. Either, both or neither.
void MuestraAviso(bool silencioso, bool bitacora, const QString& texto);

// Appends one line to today's log in the work directory. Never fails
// visibly: a line that can't be written is lost.
void EscribeBitacora(const QString& texto);
// Point of sale: logs the minutes since inicio (time of day) before texto,
// only with gGeneraBitacoraTiempos.
void EscribeBitacoraTiempo(const QString& texto, const QTime& inicio);
// Today's log file name for the given moment.
QString ArchivoBitacora(const QDateTime& momento);

// Caption of the main windows (completo) or the version text alone.
void TituloVentana(bool completo, QString& texto);
QString TituloVentana(bool completo);
void TextoVersion(QString& texto);

// Empty: nothing; "BeepSistema": the system beep; else the wave file is
// played to its end, or the beep sounds when it can't be. Never raises.
void ReproduceSonido(const QString& nombre);

// The system beep of ReproduceSonido; tests may replace it.
extern void (*gBeepSistema)();
// Both back to the real ones (InicializaVariablesGlobales calls it).
void InicializaGlobalesAvisos();
