// Def members of the LC_TIME compiler; included inside the class Def.
// (No include guard: this is a fragment of the class body.)
