// A code box that writes what is typed in capitals by hand.
class ValidaCodigo final : public QValidator {
public:
    State validate(QString& texto, int&) const override
    {
        texto = texto.toUpper();
        return Acceptable;
    }
};

void Conecta(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString s = t.toUpper();
        if (s != t)
            e->blockSignals(true);
    });
}

// a format's name, no typed text
QString Nombre(const QString& archivo) { return archivo.toUpper(); }
