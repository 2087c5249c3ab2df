# quibbletrap_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...)
#
# Lets <target> (and with PUBLIC or INTERFACE, every target that links it)
# include the headers of each <folder>, a path below the source tree's root
# such as console or platform/terminal, by their usual "folder/name.hpp"
# paths. Nothing else of the tree becomes visible: each folder is reached
# through an include root of its own in the build tree that holds only a link
# to that folder. So a target sees the folders of the libraries it links and
# no others, and a header included the wrong way across the layers is not
# found. A header's path through its root is written as its path below the
# source tree's root.
get_filename_component(QUIBBLETRAP_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

function(quibbletrap_include_root target scope)
  foreach(folder IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${folder}" root_name)
    set(root ${CMAKE_BINARY_DIR}/include_roots/${root_name})
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${QUIBBLETRAP_SOURCE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
    target_compile_options(${target} ${scope} -ffile-prefix-map=${root}/=)
  endforeach()
endfunction()
