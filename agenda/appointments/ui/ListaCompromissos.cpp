#include "ListaCompromissos.h"

#include "agenda/appointments/RegrasCompromisso.h"

namespace appointments {

QString tipoTodos()
{
    return QStringLiteral("Todos");
}

QStringList itensFiltroTipo()
{
    return QStringList { tipoTodos() } + tiposDeCompromisso();
}

QStringList itensDuracao()
{
    return { QStringLiteral("00:00"), QStringLiteral("00:05"), QStringLiteral("00:10"), QStringLiteral("00:15"),
        QStringLiteral("00:30"), QStringLiteral("00:45"), QStringLiteral("01:00"), QStringLiteral("02:00"),
        QStringLiteral("03:00"), QStringLiteral("04:00"), QStringLiteral("05:00"), QStringLiteral("06:00"),
        QStringLiteral("08:00"), QStringLiteral("12:00") };
}

QStringList itensHorario()
{
    QStringList l { QStringLiteral("07:00"), QStringLiteral("07:30") };
    auto quartos = [&l](int de, int ate) {
        for (int m = de * 60; m <= ate * 60; m += 15)
            l << QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    };
    quartos(8, 12);
    l << QStringLiteral("12:30") << QStringLiteral("13:00") << QStringLiteral("13:30");
    quartos(14, 18);
    l << QStringLiteral("18:30") << QStringLiteral("19:00") << QStringLiteral("19:30") << QStringLiteral("20:00");
    return l;
}

QString entradaUsuario(int codUsu, const QString& nome)
{
    return QString::number(codUsu) + u'-' + nome;
}

int codigoDaEntrada(const QString& entrada)
{
    bool ok = false;
    const int codigo = entrada.section(u'-', 0, 0).trimmed().toInt(&ok);
    return ok ? codigo : -1;
}

QString mensagemFalhaLista()
{
    return QStringLiteral("Houve falha ao acessa o Banco de Dados da Agenda. Se estiver em rede, possa que o servidor "
                          "tenha sido desligado, então você terá que encerrar a agenda pelo Menu OPÇÕES/Encerrar. Em "
                          "seguida, reabra.");
}

QString textoDicas()
{
    return QStringLiteral("DICAS IMPORTANTES:\r\r- TIPO--> Informe que tipo de Compromisso você está marcando ( uma "
                          "Tarefa diária, uma Reunião etc). Dentro do campo, basta digitar a Letra Inicial que o "
                          "sistema seleciona.\r- Previsão para Durar (formato em horas:minutos)--> Por quanto tempo "
                          "você estará ocupado neste Compromisso?... caso seja uma ligação, um recado, algo rápido, "
                          "deixe no padrão ( \"00:00\" ).\r- A tecla ESQ leva o cursor direto para o campo DATA, use-a "
                          "sempre que achar necessário.");
}

QString mensagemSemContaEmail()
{
    return QStringLiteral("Você precisa ter uma Conta de E-mail devidamente configurada aqui na Tarvo Agenda Devo, "
                          "para usar esse recurso. Acesse ao menu Opções/Configurar Conta de e-mail");
}

QString tituloPerguntaSalvar()
{
    return QStringLiteral("Tarvo Agenda 3.5 Devo");
}

QString perguntaSalvar()
{
    return QStringLiteral("Você não salvou as alterações atuais, deseja salvar?");
}

QString perguntaExcluirCumpridos()
{
    return QStringLiteral("Você deseja excluir os compromissos já cumpridos? Esse procedimento não afetará em nada aos "
                          "demais compromissos e ainda liberará mais espaço no Banco de Dados e melhorando o "
                          "desempenho da Agenda. Deseja Continuar?");
}

QString mensagemExclusaoCumpridos()
{
    return QStringLiteral("Exclusão efetuada com sucesso. É recomendado que vez ou outra seja feita a Reorganização "
                          "dos Dados, em Opções/Manutenção e Compactar/Reorganizar Dados.");
}

} // namespace appointments
