# Makes the terminfo fuzz run's starting corpus: the compiled entries of a
# few terminals, copied from this system's database into OUT, which is
# emptied first so that every run starts from the same inputs. FOLDERS and
# TERMS are ;-separated. Fails when none of them is found, as a run seeded
# with nothing would rarely get past the header.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(found 0)
foreach(term IN LISTS TERMS)
  string(SUBSTRING "${term}" 0 1 initial)
  foreach(folder IN LISTS FOLDERS)
    if(EXISTS "${folder}/${initial}/${term}" AND NOT IS_DIRECTORY "${folder}/${initial}/${term}")
      file(COPY_FILE "${folder}/${initial}/${term}" "${OUT}/${term}")
      math(EXPR found "${found} + 1")
      break()
    endif()
  endforeach()
endforeach()
if(found EQUAL 0)
  message(FATAL_ERROR "none of ${TERMS} is in ${FOLDERS}")
endif()
message(STATUS "${found} entries in ${OUT}")
