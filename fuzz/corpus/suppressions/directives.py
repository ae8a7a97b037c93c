py
import os

# varkle: ignore[python.function_lines] -- long but linear
def load(path, *, strict=False):
    with open(path) as f:
        return f.read()


class Store:
    # varkle: ignore[python.class_methods] -- facade
    class Inner:
        pass

    # varkle: ignore[python.function_arguments] --
    @property
    def size(self):
        return 1
    #varkle: ignore[python.nope] -- unknown
async def run():
    pass
