// A dialog that reads what is typed into its boxes by hand, one way a line:
// MuroNumeroTecleado.cmake must name every line from 7 on. Not compiled.
#include <QDialog>
#include <QLineEdit>

void TFrmMuro::Lee(QLineEdit* edt, QComboBox* cmb, QPlainTextEdit* txt, QSpinBox* spn)
{
    const QString t = edt->text(); d = t.toDouble();
    d = edt->text().replace(",", "").toDouble();
    d = QLocale(QLocale::Spanish, QLocale::Mexico).toDouble(edt->text());
    sscanf(edt->text().toLatin1().constData(), "%d", &n);
    n = strtol(edt->text().toLatin1().constData(), nullptr, 10);
    n = atoi(edt->text().toLatin1().constData());
    n = std::stoi(edt->text().toStdString());
    n = edt->displayText().toInt();
    n = cmb->currentText().left(8).trimmed().toInt();
    d = txt->toPlainText().toDouble();
    d = QVariant(edt->text()).toDouble();
    l = edt->text().toLongLong();
    u = edt->text().toUInt();
    f = edt->text().toFloat();
    d = std::strtod(qPrintable(edt->text()), nullptr);
    d = atof(qPrintable(edt->text()));
    d = std::stod(edt->text().toStdString());
    n = QLocale::system().toInt(edt->text());
    n = QVariant(edt->text()).value<int>();
    d = qvariant_cast<double>(QVariant(edt->text()));
    std::from_chars(b.data(), b.data() + b.size(), n);
    std::istringstream(edt->text().toStdString()) >> n;
    d = QVariant(edt->text()).toReal();
    s = edt->text().toShort();
    l = edt->text().toULongLong();
    d = boost::lexical_cast<double>(edt->text().toStdString());
    n = spn->text().toInt();
}
