// The compiled part of Boost.Beast, built once for the whole program (the build defines
// BOOST_BEAST_SEPARATE_COMPILATION everywhere).
#include <boost/beast/src.hpp>
