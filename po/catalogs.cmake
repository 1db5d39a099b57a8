# Catalogues of the game's texts and of the words its art and voices carry: po/<ll>.po for each
# language of po/LINGUAS, compiled into the locale folder beside the resource tree, where the
# game and the generator read them.
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS CAFE_LINGUAS REGEX "^[a-z]")
get_filename_component(CAFE_LOCALE_DIR ${CAFE_RES_DIR}/../locale ABSOLUTE)
list(JOIN CAFE_LINGUAS ", " CAFE_LANGUAGE_LIST)
set(CAFE_LANGUAGE_LIST "en, ${CAFE_LANGUAGE_LIST}")
find_program(CAFE_MSGFMT msgfmt)
find_program(CAFE_XGETTEXT xgettext)
set(CAFE_MO_FILES "")
if(NOT CAFE_MSGFMT)
  message(WARNING "msgfmt (gettext) missing: the game and its art stay in English")
  set(CAFE_LINGUAS "")
endif()
foreach(ll ${CAFE_LINGUAS})
  set(mo ${CAFE_LOCALE_DIR}/${ll}/LC_MESSAGES/sweet-cafe.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CAFE_LOCALE_DIR}/${ll}/LC_MESSAGES
    COMMAND ${CAFE_MSGFMT} --check -o ${mo} ${CMAKE_SOURCE_DIR}/po/${ll}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${ll}.po
    COMMENT "Compiling the ${ll} catalogue"
    VERBATIM)
  list(APPEND CAFE_MO_FILES ${mo})
endforeach()
add_custom_target(cafe_catalogs ALL DEPENDS ${CAFE_MO_FILES})
add_dependencies(sweetcafe cafe_catalogs)
install(DIRECTORY ${CAFE_LOCALE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/locale OPTIONAL)

