# The real-sound test runs its own PulseAudio server; tell it where the
# programs are, give it time for the long sounds, and keep it alone so that
# nothing else competes for the machine while it measures.
find_program(TAVLO_PULSEAUDIO_EXE pulseaudio)
find_program(TAVLO_PARECORD_EXE parecord)
find_program(TAVLO_PACTL_EXE pactl)
set(tavlo_realsound_env "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.multimedia*=false")
if(TAVLO_PULSEAUDIO_EXE)
    list(APPEND tavlo_realsound_env "TAVLO_PULSEAUDIO=${TAVLO_PULSEAUDIO_EXE}")
endif()
if(TAVLO_PARECORD_EXE)
    list(APPEND tavlo_realsound_env "TAVLO_PARECORD=${TAVLO_PARECORD_EXE}")
endif()
if(TAVLO_PACTL_EXE)
    list(APPEND tavlo_realsound_env "TAVLO_PACTL=${TAVLO_PACTL_EXE}")
endif()
set_tests_properties(chat/tst_realsound PROPERTIES
    ENVIRONMENT "${tavlo_realsound_env}"
    RUN_SERIAL TRUE
    TIMEOUT 90)

# Typing with sounds on while moves arrive, also against a real sound server.
tavlo_desktop_test(NAME chat/tst_typing COMMAND $<TARGET_FILE:chat_tst_typing>)
# What cannot be sent, marked in the entry as a real X server draws it.
tavlo_desktop_test(NAME chat/tst_chat COMMAND $<TARGET_FILE:chat_tst_chat> textInAnyLanguage marksFollowThePeer)
