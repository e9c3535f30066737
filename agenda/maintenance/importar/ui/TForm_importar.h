#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTemporaryDir;

namespace data {
class Connection;
}
namespace agenda {
class AgendaShell;
}

namespace agenda::importar {

// "IMPORTAR DADOS DA VERSÃO ANTERIOR ( 2.7 PLUS )": one user's data of a
// version 2.7 database brought into the logged-in user's.
class TForm_importar : public QDialog
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("TARVO AGENDA PLUS "); }

    explicit TForm_importar(AgendaShell& desk, QWidget* parent = nullptr);
    ~TForm_importar() override;

    void img_procurarClick();
    // The older database chosen (dialog, or the path field left with a new path).
    void escolherBanco(const QString& arquivo);
    void DicasClick();
    void BTN_INICIARClick();

    // The import was committed: the program ends once the window closes.
    bool concluido() const { return m_concluido; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AgendaShell& m_desk;
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<data::Connection> m_antigo;
    QString m_ultimaEscolha;
    QLineEdit* m_caminho = nullptr;
    QComboBox* m_usuarios = nullptr;
    QLineEdit* m_senha = nullptr;
    QLabel* m_tabela = nullptr;
    QProgressBar* m_barra = nullptr;
    bool m_concluido = false;
};

} // namespace agenda::importar
