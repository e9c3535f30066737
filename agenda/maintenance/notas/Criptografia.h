#pragma once

#include "platform/Setting.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace agenda::notas {

// The key byte of the note cipher. Enciphered notes are read back only with
// the key they were written with, so the value is written into the settings
// the first time it is used and never changed afterwards.
inline const platform::Setting<int> kChaveNotas { "ChaveNotas", 130 };
// The key in use (created with its default on first use).
quint8 chaveNotas();

// Each byte b becomes (K - 1 - b) mod 256; applied twice it gives back the
// bytes it was given, so one routine enciphers and deciphers.
QByteArray Criptografia(const QByteArray& bytes, quint8 chave);

// The text in the Windows-1252 code page, or nothing when a character is
// outside it (the first such character in foraDoCodigo).
std::optional<QByteArray> paraCp1252(const QString& texto, QString* foraDoCodigo = nullptr);
// Bytes of the Windows-1252 code page as text; the five bytes it leaves
// undefined read as the control characters of the same value.
QString deCp1252(const QByteArray& bytes);

// A note's plain text as stored enciphered in ANOTA: its lines joined by
// CR LF, in Windows-1252, enciphered, each byte kept as the character of the
// same value (a zero byte included). Nothing when a character is outside the code page.
std::optional<QString> cifrarNota(const QString& texto, quint8 chave, QString* foraDoCodigo = nullptr);
// The plain text of an enciphered ANOTA (lines joined by "\n").
QString decifrarNota(const QString& anota, quint8 chave);

// The message for a character the code page does not have.
QString textoForaDoCodigo(const QString& caractere);

} // namespace agenda::notas
