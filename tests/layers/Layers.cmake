# A two-subsystem game for the layers check: leaves depends on flow.
list(APPEND GAME_SUBSYSTEMS flow leaves)
set(GAME_DEPENDS_flow)
set(GAME_DEPENDS_leaves flow)
