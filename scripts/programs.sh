# The targets an installed program folder needs: the two programs, the
# support tool, the generated pictures and sounds and the empty database.
# Sourced by the scripts that build only the programs.
PROGRAM_TARGETS="TarvoAgendaPlus3_5 Vispero agenda-sql tarvo_assets agenda_empty_database"
