ts
// varkle: ignore[typescript.class_fields] -- DTO
export class User {
  id = 1;
  name = "x";
}

// varkle: ignore[typescript.function_lines] -- table
export const handler = async (req: Request): Promise<Response> => {
  return new Response("ok");
};

export abstract class Base<T> {
  // varkle: ignore[typescript.function_arguments] -- protocol
  protected abstract run(a: T, b: T, c: T): void;
  // varkle: ignore[typescript.bogus]
  method() {}
}
