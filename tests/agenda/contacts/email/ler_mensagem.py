"""Reads one received message with Python's own e-mail parser (an independent
reader) and prints what the tests compare, as JSON."""

import base64
import email
import email.header
import email.policy
import email.utils
import json
import sys

with open(sys.argv[1], "rb") as f:
    m = email.message_from_binary_file(f, policy=email.policy.default)

nome, endereco = email.utils.parseaddr(str(m["From"]))
corpo = ""
anexos = []
for parte in m.walk():
    if parte.is_multipart():
        continue
    if parte.get_content_disposition() == "attachment":
        anexos.append({"nome": parte.get_filename(),
                       "dados": base64.b64encode(parte.get_payload(decode=True)).decode()})
    elif parte.get_content_type() == "text/plain":
        corpo = parte.get_content()

print(json.dumps({
    "assunto": str(m["Subject"]),
    "nome_remetente": nome,
    "remetente": endereco,
    "para": str(m["To"]),
    "data": str(m["Date"] or ""),
    "message_id": str(m["Message-ID"] or ""),
    "cabecalhos": [k for k in m.keys()],
    "corpo": corpo,
    "anexos": anexos,
    "defeitos": [str(d) for d in m.defects],
}))
