#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The error presenter's dialog: the readable text, an OK button, and a popup
// menu to copy the technical details.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // Shows the text modally; the technical text is what gets copied.
    void showMessage(const QString& shown, const QString& technical);
    void copyTechnicalInformation();

    QString sMensagemTecnica;

private:
    QPlainTextEdit* Memo1;
    QPushButton* B_OK;
};
