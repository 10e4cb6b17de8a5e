# The built-in sounds are synthesised at build time by a small program of
# ours and carried inside the program as Qt resources, one per id, under
# ":/CUSTOM/<id>".
add_executable(tavlo_gen_sounds ${CMAKE_CURRENT_SOURCE_DIR}/ui/chat/sounds/gen_sounds.cpp)

set(tavlo_sound_ids 101 103 104 105 106 107 108 109)
set(tavlo_sound_dir ${CMAKE_CURRENT_BINARY_DIR}/generated/sounds)
set(tavlo_sound_files "")
foreach(id ${tavlo_sound_ids})
    list(APPEND tavlo_sound_files ${tavlo_sound_dir}/${id}.wav)
endforeach()

add_custom_command(
    OUTPUT ${tavlo_sound_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tavlo_sound_dir}
    COMMAND tavlo_gen_sounds ${tavlo_sound_dir}
    DEPENDS tavlo_gen_sounds
    COMMENT "Synthesising the built-in sounds"
    VERBATIM)
set_source_files_properties(${tavlo_sound_files} PROPERTIES GENERATED TRUE)
foreach(id ${tavlo_sound_ids})
    set_source_files_properties(${tavlo_sound_dir}/${id}.wav PROPERTIES QT_RESOURCE_ALIAS ${id})
endforeach()

qt_add_resources(tavlo_core tavlo_sounds
    PREFIX "/CUSTOM"
    BASE ${tavlo_sound_dir}
    FILES ${tavlo_sound_files})
